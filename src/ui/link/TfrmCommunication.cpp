#include "ui/link/TfrmCommunication.h"

namespace korvex {

TfrmCommunication::TfrmCommunication(const ScreenContext& context, QWidget* parent)
    : ScreenForm(ScreenId::Communication, context, parent)
{}

} // namespace korvex
