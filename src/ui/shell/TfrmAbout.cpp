#include "ui/shell/TfrmAbout.h"
#include "core/common/Settings.h"
#include "ui/shell/Chrome.h"
#include "ui/shell/Navigation.h"
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>
#include <cmath>

namespace korvex {

namespace {

QString AboutText(const QString& key, const QString& defaultValue)
{
    return ReadResourceText(QStringLiteral("AboutForm"), key, defaultValue);
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setFixedSize(415, 272);
    setWindowTitle(AboutText(QStringLiteral("Caption"), QStringLiteral("Korvex V2.0")));
    setStyleSheet(QStringLiteral("TfrmAbout { background: #f2f5f6; } QLabel { color: #24343d; }"));

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setGeometry(24, 28, 96, 96);
    logo->setPixmap(LoadPicture(QStringLiteral("AboutLogo.png")));

    auto* korvex = new QLabel(AboutText(QStringLiteral("Korvex"), QStringLiteral("Korvex")), this);
    korvex->setObjectName(QStringLiteral("lblKorvex"));
    korvex->setFont(ArialBold(16));
    korvex->setGeometry(148, 28, 228, 24);

    auto* slogan = new QLabel(
        AboutText(QStringLiteral("ConserveEnergy"),
                  QStringLiteral("Conserve Energy, Cut pollution and Consumption, Develop Low-Carbon Green Economy")),
        this);
    slogan->setObjectName(QStringLiteral("lblConserveEnergy"));
    slogan->setFont(ArialBold(13));
    slogan->setWordWrap(true);
    slogan->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // 228 x 48 holds the slogan in Arial; a wider fallback font gets the height it needs.
    slogan->setGeometry(148, 60, 228, std::max(48, slogan->heightForWidth(228)));

    auto* version = new QLabel(AboutText(QStringLiteral("Version"), QStringLiteral("Korvex version 2.0.0")), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setGeometry(148, slogan->geometry().bottom() + 14, 240, 20);

    auto* copyright = new QLabel(AboutText(QStringLiteral("Copyright"),
                                           QStringLiteral("Copyright (C) The Korvex developers. All rights reserved.")),
                                 this);
    copyright->setObjectName(QStringLiteral("lblCopyright"));
    copyright->setWordWrap(true);
    copyright->setGeometry(24, 168, 367, 40);

    auto* ok = new QPushButton(AboutText(QStringLiteral("OK"), QStringLiteral("OK")), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setGeometry(415 - 24 - 90, 272 - 20 - 30, 90, 30);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TfrmAbout::btnOKClick);
}

bool TfrmAbout::handleMessage(const Message&)
{
    return false;
}

void TfrmAbout::btnOKClick()
{
    hide();
}

void TfrmAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (ActiveForm() != this)
        m_opener = ActiveForm();
    // Centred over the screen it opens over: the main screen takes a dragged screen's
    // place only when that screen is hidden.
    const QWidget* over = m_opener ? m_opener.data() : Screen(ScreenId::Main);
    if (over)
        move(over->x() + int(std::lround((over->width() - width()) / 2.0)),
             over->y() + int(std::lround((over->height() - height()) / 2.0)));
    SetActiveForm(this);
}

void TfrmAbout::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // The screen behind becomes the active one again.
    if (!event->spontaneous() && ActiveForm() == this && m_opener) {
        m_opener->activateWindow();
        SetActiveForm(m_opener);
    }
}

void TfrmAbout::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        SetActiveForm(this);
}

} // namespace korvex
