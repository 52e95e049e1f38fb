#include "ui/link/TfrmCommunication.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::Communication;
    spec.formName = QStringLiteral("frmCommunication");
    spec.titleName = QStringLiteral("lblCommunication");
    spec.textSection = QStringLiteral("CommunicationStatus");
    spec.titleKey = QStringLiteral("Communication");
    spec.titleDefault = QStringLiteral("Communication");
    spec.bar = ButtonBar::Device;
    spec.hintSection = QStringLiteral("NetWork");
    return spec;
}

} // namespace

TfrmCommunication::TfrmCommunication(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
