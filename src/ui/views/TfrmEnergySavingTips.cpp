/*
 * Builds a frameless page of ten numbered tips and keeps it fitted between the top strip and
 * bottom bar of the window it lies over. The constructor makes the widgets once, with texts and
 * pictures looked up by number. Positions that depend on the page's size are set in layOut, which
 * runs at the end of the constructor and again whenever placeOver gives the page a new geometry.
 * OK hides the page and keeps its widgets.
 */
#include "ui/views/TfrmEnergySavingTips.h"
#include "core/common/Settings.h"
#include "ui/kit/Chrome.h"
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPushButton>
#include <QScrollArea>
#include <algorithm>

namespace korvex {

namespace {

constexpr int kTitleBand = 56; // the title; a drag there moves the window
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
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

TfrmEnergySavingTips::TfrmEnergySavingTips(const ScreenContext& context, QWidget* window)
    : PopupForm(QStringLiteral("frmEnergySavingTips"), context, Qt::Dialog | Qt::FramelessWindowHint, window)
{
    // A first size from the screen constants, so that layOut has something to work with; placeOver
    // later replaces it with the real window's.
    resize(kScreenWidth, kScreenHeight - WindowTop - WindowBottom);
    // The screens' slate, without their bands: the window's own strip and bar stay in view.
    QLinearGradient slate(0, 0, 0, 1);
    // In object mode the coordinates 0 to 1 span the painted object, so the gradient stretches
    // with the page and needs no update on a resize.
    slate.setCoordinateMode(QGradient::ObjectMode);
    slate.setColorAt(0, QColor(0x1d, 0x31, 0x3b));
    slate.setColorAt(1, QColor(0x13, 0x20, 0x28));
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, slate);
    setPalette(palette);
    setAutoFillBackground(true);

    auto* title = TextLabel(QStringLiteral("lblEnergySavingTips"),
                            TipsText(QStringLiteral("EnergySavingTips"), QStringLiteral("Energy Saving Tips")), this);
    title->setWordWrap(false);
    title->setFont(ArialBold(20));
    title->setStyleSheet(QStringLiteral("color: #35c2b0;"));
    title->setGeometry(28, 14, 600, 30);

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
    // The tips' widget takes the box's width, so the wrapped texts break anew when the page
    // changes width. Without this they would keep their own width, and with the horizontal bar off
    // the overhang could not be reached.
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
    // Spare width goes to the text column; the pictures stay at their fixed size.
    grid->setColumnStretch(1, 1);
    // Tips count from 1 and grid rows from 0: tip 3 uses the picture Tip3.png and the text key
    // tip3, and sits in row 2.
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
    scroll->setWidget(tips);
    m_scroll = scroll;

    auto* ok = new QPushButton(TipsText(QStringLiteral("OK"), QStringLiteral("OK")), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    on(ok, &QPushButton::clicked, QStringLiteral("btnOkClick"), [this] { btnOkClick(); });
    m_ok = ok;
    // Comes last because layOut uses m_intro, m_scroll and m_ok, which are null until set above.
    layOut();
}

void TfrmEnergySavingTips::layOut()
{
    // For a window 600 high the page is 600 - 41 - 53 = 506 high. The box then starts at 102 and
    // is 506 - 56 - 46 - 52 = 352 high, ending at 454, and OK runs from 464 to 494, 12 above the
    // page's bottom edge.
    const int w = width(), h = height();
    setDragBand(QRect(8, 8, w - 16, kTitleBand - 8));
    m_intro->setGeometry(28, kTitleBand, w - 56, 40);
    m_scroll->setGeometry(28, kTitleBand + 46, w - 56, h - kTitleBand - 46 - 52);
    m_ok->setGeometry(w - 120, h - 42, 90, 30);
}

void TfrmEnergySavingTips::btnOkClick()
{
    hide();
}

void TfrmEnergySavingTips::placeOver(const QWidget& window)
{
    // A window of 94 pixels or less would leave no height or a negative one, so the page keeps at
    // least 1.
    setGeometry(window.x(), window.y() + WindowTop, window.width(),
                std::max(1, window.height() - WindowTop - WindowBottom));
    // The children have fixed geometries and no layout manager, so they move only when told to.
    layOut();
}

} // namespace korvex
