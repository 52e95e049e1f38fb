#include "ui/views/TfrmSavingGuid.h"

namespace korvex {

TfrmSavingGuid::TfrmSavingGuid(const ScreenContext& context, QWidget* parent)
    : ScreenForm(ScreenId::SavingGuide, context, parent)
{}

} // namespace korvex
