/*
 * Runs a cost or carbon screen for one period around a single anchor time. The summary, the chart,
 * the shown day and the comparison are worked out from that anchor; paging, picking a day and
 * moving to the newest hour just change it. Handlers that change the anchor return whether it
 * moved, and the drawing is left to the show methods. The chart is built in showChart, compared
 * there, and then given to the chart view.
 */
#include "ui/views/PeriodViewForm.h"
#include "core/common/Environment.h"
#include "core/views/PanelText.h"
#include "core/views/SlotText.h"
#include "core/views/ViewTimes.h"
#include "ui/chart/ChartView.h"
#include "ui/views/CompareBar.h"
#include "ui/views/PeriodPanels.h"
#include "ui/views/ViewControls.h"
#include <QPushButton>
#include <QToolButton>

namespace korvex {

namespace {

constexpr int kRowTop = 96;
constexpr int kRowHeight = 28;
constexpr QRect kChart(300, 130, 660, 370);
constexpr QRect kTotals(310, 506, 640, 24);
constexpr QPoint kCompare(28, 482);

constexpr TPeriod kPeriods[] = {TPeriod::Day, TPeriod::Week, TPeriod::Month, TPeriod::Year};

// Year is returned after the switch, so the function has a result on every path.
ScreenId ScreenOf(TPeriod period, TMeasure measure)
{
    const bool cost = measure == TMeasure::Cost;
    switch (period) {
    case TPeriod::Day:
        return cost ? ScreenId::DayCost : ScreenId::DayCarbon;
    case TPeriod::Week:
        return cost ? ScreenId::WeekCost : ScreenId::WeekCarbon;
    case TPeriod::Month:
        return cost ? ScreenId::MonthCost : ScreenId::MonthCarbon;
    case TPeriod::Year:
        break;
    }
    return cost ? ScreenId::YearCost : ScreenId::YearCarbon;
}

struct TPeriodButton {
    const char* name;
    // A pointer to a member, so that the table can name a caption before there is an object of
    // texts; addPeriodButtons applies it to m_texts.
    QString TPeriodTexts::*caption;
};

TPeriodButton PeriodButton(TPeriod period)
{
    switch (period) {
    case TPeriod::Day:
        return {"btnToday", &TPeriodTexts::Today};
    case TPeriod::Week:
        return {"btnWeek", &TPeriodTexts::Week};
    case TPeriod::Month:
        return {"btnMonth", &TPeriodTexts::Month};
    case TPeriod::Year:
        break;
    }
    return {"btnYear", &TPeriodTexts::Year};
}

} // namespace

// m_texts is filled in the initializer list, before the buttons and the summary that read it are
// made.
PeriodViewForm::PeriodViewForm(ScreenId id, TPeriod period, TMeasure measure, const ScreenContext& context,
                               QWidget* parent)
    : ViewForm(id, context, parent), m_period(period), m_measure(measure), m_texts(LoadPeriodTexts(period, measure)),
      m_anchor(context.now())
{
    addPeriodButtons();
    m_lblShowDay = addShowDay(QRect(600, kRowTop + 3, 270, 22), ShowDayText(m_anchor));
    SetAnchors(m_lblShowDay, anchors::Right);
    addPageButtons();
    addChart(kChart);
    m_summary = MakePeriodSummary(this, period, measure, m_texts, kTotals);
    m_compare = std::make_unique<CompareBar>(this, kCompare);
    m_compare->offer(period);
    // Each handler captures its own button's mode by value, as the loop variable is gone when the
    // click comes.
    for (QPushButton* button : m_compare->buttons())
        onPage(button, &QPushButton::clicked, button->objectName() + QStringLiteral("Click"),
               [this, mode = m_compare->modeOf(button)] { return m_compare->click(mode); });
    // Named with the class because virtual calls in a constructor do not reach a derived class;
    // the screen starts in its no-data state.
    PeriodViewForm::showPanelNoData();
    PeriodViewForm::showChartNoData();
}

// Defined here, where CompareBar and PeriodSummary are complete types; the header just declares
// them, and unique_ptr needs the full type to delete them.
PeriodViewForm::~PeriodViewForm() = default;

void PeriodViewForm::addPeriodButtons()
{
    // Buttons 66 wide at steps of 72 start at 310, 382, 454 and 526; the last ends at 592, before
    // the day label at 600.
    int left = 310;
    for (const TPeriod period : kPeriods) {
        const TPeriodButton row = PeriodButton(period);
        auto* button = new QPushButton(m_texts.*row.caption, this);
        const QString name = QString::fromLatin1(row.name);
        button->setObjectName(name);
        button->setFont(ArialBold(13));
        button->setStyleSheet(kViewButtonStyle);
        button->setCursor(Qt::PointingHandCursor);
        button->setGeometry(left, kRowTop, 66, kRowHeight);
        button->setEnabled(period != m_period);
        on(button, &QPushButton::clicked, name + QStringLiteral("Click"),
           [this, target = ScreenOf(period, m_measure)] { context().navigator.switchTo(target); });
        left += 72;
    }
}

void PeriodViewForm::addPageButtons()
{
    const auto add = [this](const QString& name, const QString& glyph, int left, bool (PeriodViewForm::*click)()) {
        QToolButton* button = ViewButton(this, name, glyph, QRect(left, kRowTop, 34, kRowHeight));
        SetAnchors(button, anchors::Right);
        onPage(button, &QToolButton::clicked, name + QStringLiteral("Click"),
               [this, click] { return (this->*click)(); });
    };
    add(QStringLiteral("btnPrePage"), QStringLiteral("\u25C0"), 880, &PeriodViewForm::btnPrePageClick);
    add(QStringLiteral("btnNextPage"), QStringLiteral("\u25B6"), 920, &PeriodViewForm::btnNextPageClick);
}

void PeriodViewForm::startView()
{
    m_anchor = context().now(); // what pages from here when the store cannot answer
    m_summary->showTariff();
    // Comes last: should the read fail with an exception, the tariff panel is already filled and
    // the anchor holds the present time.
    m_anchor = LatestHourOrNow(Environment.GatewayId);
}

void PeriodViewForm::showPanel()
{
    m_summary->showSummary(Environment.GatewayId, m_anchor);
}

void PeriodViewForm::showChart()
{
    const TPeriodChartSettings settings{Environment.Tariff, Environment.Co2Factor, Environment.CurrencySign};
    TPeriodChart model = BuildPeriodChart(Environment.GatewayId, settings, m_period, m_measure, m_anchor, m_texts);
    const bool cost = m_measure == TMeasure::Cost;
    const TComparedSource source{Environment.GatewayId, cost ? TComparedMeasure::Cost : TComparedMeasure::Carbon,
                                 QString(), Environment.Co2Factor};
    // The comparison works on the chart before it goes to the view. The function passed in builds
    // the chart of another anchor with the same settings, period and measure, so both sides are
    // calculated alike.
    m_compare->showLine(CompareChart(
        model.Chart, m_compare->mode(), source, m_period, m_anchor,
        [this, &settings](const QDateTime& other) {
            return BuildPeriodChart(Environment.GatewayId, settings, m_period, m_measure, other, m_texts).Chart;
        },
        cost ? CostUnit(Environment.CurrencySign) : CarbonUnit()));
    chart()->setModel(model.Chart);
    m_lblShowDay->setText(model.ShowDay);
    // A model without a footer leaves the total labels as they are.
    if (model.FooterVisible)
        m_summary->showTotals(model.Footer);
}

void PeriodViewForm::showPanelNoData()
{
    m_summary->showNoData();
}

void PeriodViewForm::showChartNoData()
{
    ViewForm::showChartNoData();
    m_compare->showLine(QString());
    m_lblShowDay->setText(ShowDayText(m_anchor));
    m_summary->showTotals(std::nullopt);
}

QDate PeriodViewForm::shownDay() const
{
    return m_anchor.date();
}

// Changes the day and keeps the anchor's time: an anchor at 14:00 moved to the 10th becomes the
// 10th at 14:00, in UTC. If the period of that day is outside the calendar, false is returned and
// the anchor stays.
bool PeriodViewForm::jumpToDay(const QDate& day)
{
    const QDateTime moved(day, m_anchor.time(), Qt::UTC);
    if (!PeriodInCalendar(m_period, moved))
        return false;
    m_anchor = moved;
    return true;
}

std::optional<TShownSpan> PeriodViewForm::shownSpan() const
{
    return PeriodSpan(m_period, m_anchor);
}

void PeriodViewForm::moveToNewest(const QDateTime& newestHour)
{
    m_anchor = newestHour;
}

bool PeriodViewForm::btnPrePageClick()
{
    return page(-1);
}

bool PeriodViewForm::btnNextPageClick()
{
    return page(+1);
}

// PagePeriod returning the same time is the sign that there was nowhere to go; false then tells
// the handler that nothing changed.
bool PeriodViewForm::page(int pages)
{
    // At the calendar's end the anchor stays, and so does the chart.
    const QDateTime moved = PagePeriod(m_period, m_anchor, pages);
    if (moved == m_anchor)
        return false;
    m_anchor = moved;
    return true;
}

} // namespace korvex
