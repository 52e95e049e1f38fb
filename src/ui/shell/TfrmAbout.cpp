#include "ui/shell/TfrmAbout.h"
#include "core/common/Settings.h"
#include "core/process/ProgramInfo.h"
#include "ui/kit/Chrome.h"
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace korvex {

namespace {

QString AboutText(const QString& key, const QString& defaultValue)
{
    return ReadResourceText(QStringLiteral("AboutForm"), key, defaultValue);
}

} // namespace

TfrmAbout::TfrmAbout(const ScreenContext& context, QWidget* window)
    : PopupForm(QStringLiteral("frmAbout"), context,
                Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                    | Qt::WindowCloseButtonHint,
                window)
{
    setFixedSize(415, 272);
    // The version the window says, not one of its own.
    setWindowTitle(AboutText(QStringLiteral("Caption"), ProgramTitle()));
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

    auto* version = new QLabel(
        AboutText(QStringLiteral("Version"), QStringLiteral("Korvex version ") + QString::fromLatin1(ProgramVersion)),
        this);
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
    on(ok, &QPushButton::clicked, QStringLiteral("btnOKClick"), [this] { btnOKClick(); });
}

void TfrmAbout::btnOKClick()
{
    hide();
}

void TfrmAbout::placeOver(const QWidget& window)
{
    move(window.x() + int(std::lround((window.width() - width()) / 2.0)),
         window.y() + int(std::lround((window.height() - height()) / 2.0)));
}

} // namespace korvex
