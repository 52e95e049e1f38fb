/*
 * Turns clicks on buttons, chart and lists into changes of one shared state, m_state, which holds
 * the zoom level, the meter and the anchor time. The handlers wired through onPage change that
 * state and return whether there is a page to show; the figures come back through showScreenChart
 * or showChartNoData. The channel and power lists exist only after addChannelLists, which has to
 * run before startAt for them to be filled. A choice in the channel list goes through
 * selectChannel, while the power list leaves the state alone and switches to another screen.
 */
#include "ui/views/ZoomViewForm.h"
#include "core/common/Environment.h"
#include "core/common/Settings.h"
#include "core/views/Channels.h"
#include "core/views/PanelText.h"
#include "core/views/ViewTimes.h"
#include "ui/chart/ChartView.h"
#include "ui/views/ViewControls.h"
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

namespace korvex {

namespace {

// The chart spans x 300 to 960 and starts at y 130, 6 pixels below the button row, which ends at
// 96 + 28 = 124.
constexpr QRect kChart(300, 130, 660, 425);
constexpr int kRowTop = 96;
constexpr int kRowHeight = 28;
constexpr int kListRow = 24;
constexpr int kListWidth = 160;
constexpr int kListMaxWidth = 400;
constexpr int kListPadding = 24;   // beside an item's text
constexpr int kCaptionPixels = 14; // the captions elide rather than shrink

// A drop-down list holding the items, each row kListRow high: as wide as its widest item
// up to kListMaxWidth (beyond it an item ends in "…" and shows itself whole as its
// tooltip), and as high as its rows while the screen has room below it (beyond it, it
// scrolls).
void FillList(QListWidget* list, const QStringList& items)
{
    // The lists are filled again at every startAt, so the items of the last show go first.
    list->clear();
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setTextElideMode(Qt::ElideRight);
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (const QString& text : items)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    const int frame = 2 * list->frameWidth();
    // With a frame of 1 pixel a side, a widest text of 100 gives 100 + 24 + 2 = 126, raised to
    // 160; one of 390 gives 416, cut to 400.
    const int width = std::clamp(widest + kListPadding + frame, kListWidth, kListMaxWidth);
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, list);
        // The height computed below counts on each row being exactly kListRow high.
        item->setSizeHint(QSize(0, kListRow));
        // The same sum as for the width, so it exceeds the width only when that was cut to
        // kListMaxWidth.
        if (metrics.horizontalAdvance(text) + kListPadding + frame > width)
            item->setToolTip(PlainToolTip(text));
    }
    // Whole rows between the list's top and the parent's bottom: with a parent 600 high, the list
    // at y 124 and a frame of 2, 474 / 24 gives 19 rows, and a list of 25 items scrolls. At least
    // one row is kept however low the parent is.
    const int room = std::max(1, (list->parentWidget()->height() - list->y() - frame) / kListRow);
    const int rows = std::min(int(items.size()), room);
    list->setVerticalScrollBarPolicy(rows < items.size() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    list->resize(width, rows * kListRow + frame);
}

} // namespace

// The zoom table is held by reference and must outlive the view.
ZoomViewForm::ZoomViewForm(ScreenId id, const ScreenContext& context, const TZoomTable& zoom, PageButtons pageButtons,
                           int footerPercent, QWidget* parent)
    : ViewForm(id, context, parent), m_zoom(zoom), m_footer(this, kChart, footerPercent)
{
    // Ends at x 780, 10 pixels left of btnZoomIn.
    m_lblShowDay = addShowDay(QRect(580, kRowTop + 3, 200, 22), ShowDayText(context.now()));
    SetAnchors(m_lblShowDay, anchors::Right);
    // Each moves the state and shows the page reached; a page past the calendar's end does nothing.
    const auto wire = [this](QToolButton* button, auto move) {
        onPage(button, &QToolButton::clicked, button->objectName() + QStringLiteral("Click"), move);
    };
    // Both zoom buttons return true whatever level they reach; the page buttons pass on the result
    // of Page.
    wire(addButton(QStringLiteral("btnZoomIn"), QStringLiteral("+"), 790), [this] {
        ZoomIn(m_zoom, m_state);
        return true;
    });
    wire(addButton(QStringLiteral("btnZoomOut"), QStringLiteral("\u2212"), 830), [this] {
        ZoomOut(m_zoom, m_state);
        return true;
    });
    wire(addButton(pageButtons.previous.toString(), QStringLiteral("\u25C0"), 880),
         [this] { return Page(m_zoom, m_state, -1); });
    wire(addButton(pageButtons.next.toString(), QStringLiteral("\u25B6"), 920),
         [this] { return Page(m_zoom, m_state, +1); });
    addChart(kChart);
}

QToolButton* ZoomViewForm::addButton(const QString& name, const QString& glyph, int left)
{
    QToolButton* button = ViewButton(this, name, glyph, QRect(left, kRowTop, 34, kRowHeight));
    SetAnchors(button, anchors::Right); // at the chart's right end
    return button;
}

void ZoomViewForm::startAt(int zoom, int channel)
{
    m_state.Zoom = zoom;
    // A view without a channel list keeps this empty meter; otherwise selectChannel sets it again
    // through fillChannelLists.
    m_state.Meter.clear();
    m_state.Anchor = context().now(); // what pages from here when the store cannot answer
    if (m_lstChannel)
        fillChannelLists(channel);
    // Comes last, so that zoom level, lists and meter are already set if the store fails here.
    m_state.Anchor = LatestHourOrNow(Environment.GatewayId);
}

void ZoomViewForm::showScreenChart(const TChartModel& chartModel, const QString& day, const QStringList& footerTexts,
                                   bool footerVisible)
{
    // The chart's model is also what chartClicked later reads the slot times from.
    chart()->setModel(chartModel);
    m_lblShowDay->setText(day);
    m_footer.show(footerTexts, footerVisible);
}

void ZoomViewForm::showChartNoData()
{
    ViewForm::showChartNoData();
    m_footer.hide();
}

bool ZoomViewForm::chartClicked(int, int slot)
{
    // value() gives an empty text for a slot outside the list, which then counts as a slot without
    // a time: the click returns false and the state stays as it was.
    const QString time = chart()->model().SlotTimes.value(slot);
    const std::optional<QDateTime> start = time.isEmpty() ? std::nullopt : StoredTime(time);
    return start && ZoomInto(m_zoom, m_state, *start);
}

QDate ZoomViewForm::shownDay() const
{
    return m_state.Anchor.date();
}

bool ZoomViewForm::jumpToDay(const QDate& day)
{
    return JumpToDay(m_state, day);
}

std::optional<TShownSpan> ZoomViewForm::shownSpan() const
{
    return ShownSpan(m_state);
}

void ZoomViewForm::moveToNewest(const QDateTime& newestHour)
{
    MoveToNewest(m_state, newestHour);
}

void ZoomViewForm::addChannelLists(const PowerList& power)
{
    // The names in PowerList are views that own no text. They are read only in this method; later
    // calls use just ownItem and other.
    m_power = power;
    const auto dropButton = [this](const QString& name, int left) {
        auto* button = new QPushButton(QStringLiteral("\u25BE"), this);
        button->setObjectName(name);
        button->setFont(ArialBold(14));
        button->setStyleSheet(kViewButtonStyle
                              + QStringLiteral("QPushButton { text-align: right; padding-right: 8px; }"));
        button->setCursor(Qt::PointingHandCursor);
        button->setGeometry(left, kRowTop, 124, kRowHeight);
        // The caption is created after the button and so lies above it, taking the clicks on its
        // area. It therefore needs its own cursor and its own connection. It covers 10 to 106 of
        // the button's 124 pixels, leaving the arrow at the right visible.
        auto* caption = new ClickableLabel(this);
        // A meter's description may hold characters that would otherwise be read as markup.
        caption->setTextFormat(Qt::PlainText);
        caption->setFont(ArialBold(14));
        caption->setStyleSheet(QStringLiteral("color: #eef3f5;"));
        caption->setGeometry(left + 10, kRowTop, 96, kRowHeight);
        caption->setCursor(Qt::PointingHandCursor);
        return std::pair{button, caption};
    };
    auto [btnTotal, lblTotal] = dropButton(QStringLiteral("btnTotal"), 310);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    m_btnTotal = btnTotal;
    m_lblTotal = lblTotal;
    auto [btnPower, lblPower] = dropButton(power.button.toString(), 444);
    lblPower->setObjectName(power.label.toString());
    m_lblPower = lblPower;
    // Both lists open right under the row, at y 124; FillList replaces the sizes given here.
    m_lstChannel = addDropDown(QStringLiteral("lstChannel"), QRect(310, kRowTop + kRowHeight, kListWidth, kListRow));
    m_lstPower = addDropDown(QStringLiteral("lstPower"), QRect(444, kRowTop + kRowHeight, kListWidth, 2 * kListRow));

    const QString totalHandler = QStringLiteral("btnTotalClick");
    on(btnTotal, &QPushButton::clicked, totalHandler, [this] { btnTotalClick(); });
    on(lblTotal, &ClickableLabel::clicked, totalHandler, [this] { btnTotalClick(); });
    const QString powerHandler = power.button.toString() + QStringLiteral("Click");
    on(btnPower, &QPushButton::clicked, powerHandler, [this] { btnPowerClick(); });
    on(lblPower, &ClickableLabel::clicked, powerHandler, [this] { btnPowerClick(); });
    // Wired through onPage, unlike the other list, because a new channel changes what this view's
    // chart shows.
    onPage(m_lstChannel, &QListWidget::itemClicked, QStringLiteral("lstChannelClick"),
           [this](QListWidgetItem* item) { return lstChannelClick(m_lstChannel->row(item)); });
    on(m_lstPower, &QListWidget::itemClicked, QStringLiteral("lstPowerClick"),
       [this](QListWidgetItem* item) { lstPowerClick(m_lstPower->row(item)); });
}

void ZoomViewForm::fillChannelLists(int channel)
{
    const QString section = ChromeOf(id()).textSection.toString();
    FillList(m_lstChannel, ChannelItems(Environment.GatewayId,
                                        ReadResourceText(section, QStringLiteral("Total"), QStringLiteral("Total"))));
    // The order is fixed: item 0 is power, item 1 energy. ownItem is an index into it and must be
    // 0 or 1, since the caption is read from that item below.
    FillList(
        m_lstPower,
        {ReadResourceText(QStringLiteral("PowerNowForm"), QStringLiteral("Power"), QStringLiteral("POWER")).toLower(),
         ReadResourceText(QStringLiteral("EnergyNowForm"), QStringLiteral("Energy"), QStringLiteral("Energy"))
             .toLower()});
    SetFittedText(m_lblPower, m_lstPower->item(m_power.ownItem)->text().toUpper(), kCaptionPixels);
    // The arrow only where the list opens: a choice needs two meters besides the total.
    const bool opens = m_lstChannel->count() > 2;
    m_btnTotal->setText(opens ? QStringLiteral("\u25BE") : QString());
    const Qt::CursorShape cursor = opens ? Qt::PointingHandCursor : Qt::ArrowCursor;
    m_btnTotal->setCursor(cursor);
    m_lblTotal->setCursor(cursor);
    // The settings may now hold fewer meters than when the channel was chosen: with the total and
    // two meters the count is 3, so channel 3 falls back to 0, the total.
    selectChannel(channel >= 0 && channel < m_lstChannel->count() ? channel : 0);
}

// Keeps the list's current row, the caption and the state's meter in step. The row must exist, as
// its item is read unchecked.
void ZoomViewForm::selectChannel(int channel)
{
    m_lstChannel->setCurrentRow(channel);
    SetFittedText(m_lblTotal, m_lstChannel->item(channel)->text().toUpper(), kCaptionPixels);
    m_state.Meter = MeterOfChannel(channel);
}

int ZoomViewForm::channel() const
{
    // currentRow() is -1 while no row is selected, which counts as the total.
    return m_lstChannel ? std::max(0, m_lstChannel->currentRow()) : 0;
}

// The power list is hidden first because the two would overlap: the channel list reaches from x
// 310 to at least 470, and the power list starts at 444.
void ZoomViewForm::btnTotalClick()
{
    // A choice needs two meters besides the total.
    m_lstPower->hide();
    if (m_lstChannel->count() > 2)
        openDropDown(m_lstChannel);
}

// Returns true for any valid row, even the one already selected, so the page is then shown again.
bool ZoomViewForm::lstChannelClick(int row)
{
    m_lstChannel->hide();
    if (row < 0)
        return false;
    selectChannel(row);
    return true;
}

void ZoomViewForm::btnPowerClick()
{
    openDropDown(m_lstPower);
}

// Choosing this screen's own item only closes the list. With ownItem 0, row 0 ends here and row 1
// switches to the other screen.
void ZoomViewForm::lstPowerClick(int row)
{
    m_lstPower->hide();
    if (row >= 0 && row != m_power.ownItem)
        context().navigator.switchTo(m_power.other);
}

} // namespace korvex
