#include "ui/device/TfrmWebsite.h"

namespace korvex {

TfrmWebsite::TfrmWebsite(const ScreenContext& context, QWidget* parent) : ScreenForm(ScreenId::Website, context, parent)
{}

} // namespace korvex
