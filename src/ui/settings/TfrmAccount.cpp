#include "ui/settings/TfrmAccount.h"

namespace korvex {

TfrmAccount::TfrmAccount(const ScreenContext& context, QWidget* parent) : ScreenForm(ScreenId::Account, context, parent)
{}

} // namespace korvex
