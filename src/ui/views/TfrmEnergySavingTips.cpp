#include "ui/views/TfrmEnergySavingTips.h"
#include "core/common/Settings.h"
#include "ui/shell/Chrome.h"
#include <QLabel>
#include <QPushButton>

namespace korvex {

namespace {

constexpr int kWidth = 940;
constexpr int kHeight = 560;

QString TipsText(const QString& key, const QString& defaultValue)
{
    return ReadResourceText(QStringLiteral("EnergySavingTips"), key, defaultValue);
}

} // namespace

TfrmEnergySavingTips::TfrmEnergySavingTips(const ScreenContext& context, QWidget* window)
    : PopupForm(QStringLiteral("frmEnergySavingTips"), context, Qt::Dialog | Qt::FramelessWindowHint, window)
{
    resize(kWidth, kHeight);
    CentreOnScreen(this);
    // More than 7 and at most 932 pixels from the left, more than 7 and at most 105 from the top.
    setDragBand(QRect(QPoint(8, 8), QPoint(932, 105)));

    auto* background = new QLabel(this);
    background->setObjectName(QStringLiteral("imgBackground"));
    background->setGeometry(0, 0, kScreenWidth, kScreenHeight);
    background->setScaledContents(false);
    background->setPixmap(LoadPicture(QStringLiteral("ScreenBackground.png")));

    auto* title = new QLabel(TipsText(QStringLiteral("EnergySavingTips"), QStringLiteral("Energy Saving Tips")), this);
    title->setObjectName(QStringLiteral("lblEnergySavingTips"));
    title->setFont(ArialBold(20));
    title->setStyleSheet(QStringLiteral("color: #35c2b0;"));
    title->setGeometry(28, 40, 600, 30);

    auto* ok = new QPushButton(TipsText(QStringLiteral("OK"), QStringLiteral("OK")), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setGeometry(kWidth - 120, kHeight - 50, 90, 30);
    on(ok, &QPushButton::clicked, QStringLiteral("btnOkClick"), [this] { btnOkClick(); });
}

void TfrmEnergySavingTips::btnOkClick()
{
    hide();
}

void TfrmEnergySavingTips::placeOver(const QWidget& window)
{
    // The window's left and width; the page keeps its own top.
    resize(window.width(), height());
    move(window.x(), y());
}

} // namespace korvex
