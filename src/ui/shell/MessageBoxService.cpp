#include "ui/shell/MessageBoxService.h"
#include "core/common/Settings.h"
#include "ui/shell/KorvexWindow.h"
#include <QMessageBox>

namespace korvex {

namespace {

QString BoxTitle()
{
    return ReadResourceText(QStringLiteral("Menu"), QStringLiteral("Korvex"), QStringLiteral("Korvex"));
}

} // namespace

void MessageBoxService::showMessage(const QString& text)
{
    QMessageBox::information(ProgramWindow(), BoxTitle(), text, QMessageBox::Ok);
}

bool MessageBoxService::confirm(const QString& text)
{
    return QMessageBox::question(ProgramWindow(), BoxTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

} // namespace korvex
