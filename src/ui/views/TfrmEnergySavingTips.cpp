/*
 * Shows a frameless popup with ten energy saving tips, each a picture beside a text, in a
 * scrolling list. The constructor makes every widget once and reads the texts from the resources.
 * The intro, the list and the OK button are placed by layOut from the current size, so it must run
 * again after each resize, as placeOver does.
 */
#include "ui/views/TfrmEnergySavingTips.h"
#include "core/common/Settings.h"
#include "ui/shell/Chrome.h"
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace korvex {

namespace {

constexpr int kWidth = 940;
constexpr int kHeight = 560;
constexpr int kTipCount = 10;
constexpr int kPictureSize = 48;

QString TipsText(const QString& key, const QString& defaultValue)
{
    return ReadResourceText(QStringLiteral("EnergySavingTips"), key, defaultValue);
}

QLabel* TextLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // Plain text, so any markup in a resource text appears as typed.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

TfrmEnergySavingTips::TfrmEnergySavingTips(const ScreenContext& context, QWidget* window)
    : PopupForm(QStringLiteral("frmEnergySavingTips"), context, Qt::Dialog | Qt::FramelessWindowHint, window)
{
    resize(kWidth, kHeight);
    CentreOnScreen(this);
    // More than 7 and at most 932 pixels from the left, more than 7 and at most 105 from the top.
    setDragBand(QRect(QPoint(8, 8), QPoint(932, 105)));

    // Made first so that the later children stack above it. It takes the screen's size instead of
    // the popup's, and layOut leaves it alone.
    auto* background = new QLabel(this);
    background->setObjectName(QStringLiteral("imgBackground"));
    background->setGeometry(0, 0, kScreenWidth, kScreenHeight);
    background->setScaledContents(false);
    background->setPixmap(LoadPicture(QStringLiteral("ScreenBackground.png")));

    auto* title = TextLabel(QStringLiteral("lblEnergySavingTips"),
                            TipsText(QStringLiteral("EnergySavingTips"), QStringLiteral("Energy Saving Tips")), this);
    title->setWordWrap(false);
    title->setFont(ArialBold(20));
    title->setStyleSheet(QStringLiteral("color: #35c2b0;"));
    title->setGeometry(28, 40, 600, 30);

    auto* topTen = TextLabel(QStringLiteral("lblTopTenTips"),
                             TipsText(QStringLiteral("TopTenTips"), QStringLiteral("Top ten tips")), this);
    topTen->hide();

    auto* intro = TextLabel(QStringLiteral("lblHereAreSomeWays"),
                            TipsText(QStringLiteral("HereAreSomeWays"), QStringLiteral(" ")), this);
    intro->setFont(ArialBold(14));
    intro->setStyleSheet(QStringLiteral("color: #eef3f5;"));
    m_intro = intro;

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBox1"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: #f2f5f6; border: 1px solid #9fb3bd; }"
                                         " QLabel { color: #24343d; }"));
    auto* tips = new QWidget(scroll);
    tips->setObjectName(QStringLiteral("pnlTips"));
    tips->setStyleSheet(QStringLiteral("#pnlTips { background: #f2f5f6; }"));
    auto* grid = new QGridLayout(tips);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(12);
    // The text column takes the spare width, while the pictures keep their fixed size.
    grid->setColumnStretch(1, 1);
    // One number ties a tip together: tip 3 uses Tip3.png, the text key tip3 and grid row 2.
    for (int n = 1; n <= kTipCount; ++n) {
        const QString number = QString::number(n);
        auto* picture = new QLabel(tips);
        picture->setObjectName(QStringLiteral("imgTip") + number);
        picture->setFixedSize(kPictureSize, kPictureSize);
        picture->setPixmap(LoadPicture(QStringLiteral("Tip") + number + QStringLiteral(".png")));
        auto* text = TextLabel(QStringLiteral("lblTip") + number,
                               TipsText(QStringLiteral("tip") + number, QStringLiteral(" ")), tips);
        text->setFont(ArialBold(13));
        grid->addWidget(picture, n - 1, 0, Qt::AlignTop);
        grid->addWidget(text, n - 1, 1);
    }
    // The scroll area takes ownership of the panel; Qt wants the panel's layout set before this
    // call.
    scroll->setWidget(tips);
    m_scroll = scroll;

    auto* ok = new QPushButton(TipsText(QStringLiteral("OK"), QStringLiteral("OK")), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    on(ok, &QPushButton::clicked, QStringLiteral("btnOkClick"), [this] { btnOkClick(); });
    m_ok = ok;
    // Must come after m_intro, m_scroll and m_ok are set, as layOut uses all three.
    layOut();
}

// At 940 by 560 the list is 884 wide and runs from 156 to 496, and the button starts at x 820, y
// 510. The 64 kept under the list is the room for the button.
void TfrmEnergySavingTips::layOut()
{
    const int w = width(), h = height();
    m_intro->setGeometry(28, 110, w - 56, 40);
    m_scroll->setGeometry(28, 156, w - 56, h - 156 - 64);
    m_ok->setGeometry(w - 120, h - 50, 90, 30);
}

// Only hides the popup, so the same object can be shown again.
void TfrmEnergySavingTips::btnOkClick()
{
    hide();
}

// Takes on the window's width and left edge. These children are in no Qt layout, so without the
// last call they would keep their places for the old width.
void TfrmEnergySavingTips::placeOver(const QWidget& window)
{
    // The window's left and width; the page keeps its own top.
    resize(window.width(), height());
    move(window.x(), y());
    layOut();
}

} // namespace korvex
