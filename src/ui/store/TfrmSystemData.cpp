#include "ui/store/TfrmSystemData.h"

namespace korvex {

TfrmSystemData::TfrmSystemData(const ScreenContext& context, QWidget* parent)
    : ScreenForm(ScreenId::SystemData, context, parent)
{}

} // namespace korvex
