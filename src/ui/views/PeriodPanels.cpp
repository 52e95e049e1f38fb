/*
 * Builds and fills the labels around the chart of a cost or carbon screen. MakePeriodSummary picks
 * the summary for the measure; its constructor creates the labels in the screen, and later calls
 * just change their text and visibility. A summary and its no-data state go through one private
 * show method, so both set the same labels. The cost summary also owns the tariff panel, which
 * makes its labels once and lays them out again on each show from the tariff in Environment. The
 * texts are held by reference and have to outlive the summary.
 */
#include "ui/views/PeriodPanels.h"
#include "core/common/Environment.h"
#include "core/common/SettingKeys.h"
#include "core/views/CarbonPanel.h"
#include "core/views/CostPanel.h"
#include "core/views/FigureMeanings.h"
#include "core/views/TariffPanel.h"
#include "ui/chart/ChartColors.h"
#include "ui/kit/Anchors.h"
#include "ui/kit/Chrome.h"
#include "ui/views/ViewControls.h"
#include <QFrame>
#include <QLabel>
#include <algorithm>

namespace korvex {

namespace {

constexpr int kLeft = 40;
constexpr int kValueWidth = 170;
constexpr int kUnitLeft = 214;
// Six items at two to a row make three rows; the loop that makes the dividing lines counts on this
// too.
constexpr int kMaxTariffItems = 6;
// The most a row takes. Three rows of 72 need 216, which fits the cost screen's box of 220.
constexpr int kTariffRowHeight = 72;

// Starts with NoFigure until a summary is shown. The text is right-aligned and ends at 40 + 170 =
// 210, four pixels before the unit at 214, so figures of different lengths keep the same distance
// from it.
QLabel* Value(QWidget* screen, const QString& name, int top)
{
    QLabel* label = ViewLabel(screen, name, NoFigure, QRect(kLeft, top, kValueWidth, 40), 30);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLabel* Caption(QWidget* screen, const QString& name, const QString& text, int top)
{
    return ViewLabel(screen, name, text, QRect(kLeft, top, 250, 18), 13, kViewCaption);
}

// Takes the top of the value it belongs to, not its own: 18 pixels down, the 20 high unit ends at
// 38, near the foot of the 40 high value.
QLabel* Unit(QWidget* screen, const QString& name, const QString& text, int top)
{
    return ViewLabel(screen, name, text, QRect(kUnitLeft, top + 18, 76, 20), 13);
}

QString KWhOf(TFigure figure, const TPeriodTexts& texts)
{
    return UnitAndFlow(QStringLiteral("kWh"), MeaningOf(figure).Flow, texts.Words);
}

// --- cost ------------------------------------------------------------------------------

class CostSummary final : public PeriodSummary {
public:
    // The object names of the cost and energy values differ between the day screen and the other
    // periods, so code that looks up a label by name has to know the period.
    CostSummary(QWidget* screen, TPeriod period, const TPeriodTexts& texts, const QRect& totalsRow)
        : m_period(period), m_texts(texts), m_tariff(screen, QRect(28, 330, 262, 220))
    {
        const bool day = period == TPeriod::Day;
        m_money = ViewLabel(screen, QStringLiteral("imgMoney"), QString(), QRect(kLeft, 106, 24, 24), 12);
        ViewLabel(screen, QStringLiteral("lblrHouseCost"), texts.HouseCost, QRect(kLeft + 32, 104, 220, 18), 14);
        m_caption1 = Caption(screen, QStringLiteral("lblrPeriod1"), texts.PeriodCaption, 124);
        m_cost = Value(screen, day ? QStringLiteral("lblDayTotalCost") : QStringLiteral("lblHouseCost"), 144);
        ViewLabel(screen, QStringLiteral("lblrPowerKwh"), texts.PowerKwh, QRect(kLeft, 204, 250, 18), 14);
        m_caption2 = Caption(screen, QStringLiteral("lblrPeriod2"), texts.PeriodCaption, 224);
        m_energy = Value(screen, day ? QStringLiteral("lblPowerValue") : QStringLiteral("lblPower"), 244);
        m_energyUnit = Unit(screen, QStringLiteral("lblEnergyUnit"), KWhOf(TFigure::CostPanelEnergy, texts), 244);

        // Whole-number thirds: a row 640 wide starting at 310 gives a third of 213, so the labels
        // start at 310, 523 and 736, each 205 wide with a gap of 8.
        const int third = totalsRow.width() / 3;
        const auto total = [&](const char* name, int column) {
            QLabel* label =
                ViewLabel(screen, QString::fromLatin1(name), QString(),
                          QRect(totalsRow.left() + column * third, totalsRow.top(), third - 8, totalsRow.height()), 14);
            // Under the chart, each in its third of the chart's width.
            SetAnchors(label, {column / 3.0, (column + 1) / 3.0, 1, 1});
            return label;
        };
        m_load = total("lblLoadCost", 0);
        m_generation = total("lblGenerationCost", 1);
        m_net = total("lblGridNetCost", 2);
    }

    void showTariff() override { m_tariff.show(); }

    // The currency picture is read from the settings again here, so a currency changed since the
    // last show appears without the screen being rebuilt.
    void showSummary(const QString& gatewayId, const QDateTime& anchor) override
    {
        showMoney();
        show(BuildCostPanel(gatewayId, m_period, anchor, m_texts));
    }

    // Without totals the three labels go blank; they do not show NoFigure as the panel's values
    // do.
    void showTotals(const std::optional<TCostTotals>& totals) override
    {
        SetFittedText(m_load, totals ? totals->Load : QString());
        SetFittedText(m_generation, totals ? totals->Generation : QString());
        SetFittedText(m_net, totals ? totals->GridNet : QString());
    }

    void showNoData() override
    {
        showMoney();
        // The caption is handed back as it stands, since no period was read to name. The final
        // true is the Stored flag, which keeps the kWh unit visible beside NoFigure.
        show({m_caption1->text(), NoFigure, NoFigure, true});
    }

private:
    void show(const TCostPanel& panel)
    {
        SetFittedText(m_caption1, panel.Caption, 10);
        SetFittedText(m_caption2, panel.Caption, 10);
        SetFittedText(m_cost, panel.Cost);
        SetFittedText(m_energy, panel.Energy);
        m_energyUnit->setVisible(panel.Stored);
    }

    // A currency without a picture clears the label, or the picture of the currency before would
    // stay. The file name is kept as a property because the pixmap does not carry it.
    void showMoney()
    {
        const QString picture = CurrencyPicture(settings::CurrencyUnit().read());
        m_money->setPixmap(picture.isEmpty() ? QPixmap() : LoadPicture(picture));
        m_money->setProperty("pictureFile", picture);
    }

    const TPeriod m_period;
    // A reference, not a copy: the owner of the texts has to be destroyed after this summary.
    const TPeriodTexts& m_texts;
    TariffPanelLabels m_tariff;
    QLabel* m_money;
    QLabel* m_caption1;
    QLabel* m_caption2;
    QLabel* m_cost;
    QLabel* m_energy;
    QLabel* m_energyUnit;
    QLabel* m_load;
    QLabel* m_generation;
    QLabel* m_net;
};

// --- carbon ----------------------------------------------------------------------------

struct TCarbonNames {
    const char* footprint;
    const char* energy;
    const char* average;
};

// Object names of the three figures by period. Month and year leave the switch and share the last
// set, so a year screen's footprint is also called lblMonthCarbon.
TCarbonNames CarbonNames(TPeriod period)
{
    switch (period) {
    case TPeriod::Day:
        return {"lblTodayCarbon", "lblTodayEnergy", "lblAverageCarbon"};
    case TPeriod::Week:
        return {"lblWeekCarbon", "lblThisWeekCarbon", "lblWeekAverage"};
    case TPeriod::Month:
    case TPeriod::Year:
        break;
    }
    return {"lblMonthCarbon", "lblMonthEnergy", "lblMonthAverage"};
}

class CarbonSummary final : public PeriodSummary {
public:
    CarbonSummary(QWidget* screen, TPeriod period, const TPeriodTexts& texts) : m_period(period), m_texts(texts)
    {
        const TCarbonNames names = CarbonNames(period);
        const QString kgCo2 = QStringLiteral("kg CO\u2082");
        m_caption1 = Caption(screen, QStringLiteral("lblrPeriod1"), texts.PeriodCaption, 104);
        m_footprint = Value(screen, QString::fromLatin1(names.footprint), 124);
        m_footprintUnit = Unit(screen, QStringLiteral("lblCarbonUnit"), kgCo2, 124);
        m_caption2 = Caption(screen, QStringLiteral("lblrPeriod2"), texts.PeriodCaption, 184);
        m_energy = Value(screen, QString::fromLatin1(names.energy), 204);
        m_energyUnit = Unit(screen, QStringLiteral("lblEnergyUnit"), KWhOf(TFigure::CarbonPanelEnergy, texts), 204);
        Caption(screen, QStringLiteral("lblrAverage"), texts.Average, 264);
        m_average = Value(screen, QString::fromLatin1(names.average), 284);
        // This unit is not kept in a member, so it stays visible whatever the panel holds, while
        // the units of footprint and energy follow the Stored flag.
        Unit(screen, QStringLiteral("lblAverageUnit"), kgCo2, 284);
        m_arrow = ViewLabel(screen, QStringLiteral("imgCarbonTip"), QString(), QRect(kLeft, 350, 32, 32), 12);
        m_arrow->setScaledContents(true);
        m_tip = ViewLabel(screen, QStringLiteral("lblCarbonTip"), texts.FirstTip, QRect(80, 356, 210, 20), 13);
    }

    void showSummary(const QString& gatewayId, const QDateTime& anchor) override
    {
        // The factor is taken from Environment at the time of the call, so a changed one counts
        // from the next summary on.
        show(BuildCarbonPanel(gatewayId, Environment.Co2Factor, m_period, anchor, m_texts));
    }

    // The empty optional stands for no comparison with the average, neither higher nor lower. As
    // on the cost side, the caption stays and the true keeps the units visible.
    void showNoData() override { show({m_caption1->text(), NoFigure, NoFigure, NoFigure, std::nullopt, true}); }

private:
    void show(const TCarbonPanel& panel)
    {
        SetFittedText(m_caption1, panel.Caption, 10);
        SetFittedText(m_caption2, panel.Caption, 10);
        SetFittedText(m_footprint, panel.Footprint);
        m_footprintUnit->setVisible(panel.Stored);
        m_energyUnit->setVisible(panel.Stored);
        SetFittedText(m_energy, panel.Energy);
        SetFittedText(m_average, panel.Average);
        // The comparison has three outcomes, higher, lower and none, so the optional is passed on
        // whole and not reduced to a bool.
        ShowComparison(m_arrow, m_tip, panel.HigherThanAverage, m_texts.HigherThanAverage, m_texts.LowerThanAverage);
    }

    const TPeriod m_period;
    const TPeriodTexts& m_texts;
    QLabel* m_caption1;
    QLabel* m_caption2;
    QLabel* m_footprint;
    QLabel* m_footprintUnit;
    QLabel* m_energy;
    QLabel* m_energyUnit;
    QLabel* m_average;
    QLabel* m_arrow;
    QLabel* m_tip;
};

} // namespace

// A measure other than Cost gets the carbon summary, which has no totals and leaves totalsRow
// unused. The caller keeps texts alive for as long as it keeps the result.
std::unique_ptr<PeriodSummary> MakePeriodSummary(QWidget* screen, TPeriod period, TMeasure measure,
                                                 const TPeriodTexts& texts, const QRect& totalsRow)
{
    if (measure == TMeasure::Cost)
        return std::make_unique<CostSummary>(screen, period, texts, totalsRow);
    return std::make_unique<CarbonSummary>(screen, period, texts);
}

// --- the tariff panel ------------------------------------------------------------------

TariffPanelLabels::TariffPanelLabels(QWidget* screen, const QRect& box) : m_box(box)
{
    m_frame = new QFrame(screen);
    m_frame->setObjectName(QStringLiteral("pnlTariff"));
    QFrame* frame = m_frame;
    frame->setStyleSheet(QStringLiteral("#pnlTariff { border: 1px solid #35c2b0; border-radius: 6px; }"));
    for (int n = 1; n <= kMaxTariffItems; ++n) {
        const QString number = QString::number(n);
        auto* icon = ViewLabel(screen, QStringLiteral("imgTariffIcon") + number, QString(), QRect(), 12);
        icon->setPixmap(LoadPicture(QStringLiteral("TariffIcon") + number + QStringLiteral(".jpg")));
        icon->setScaledContents(true);
        auto* name = ViewLabel(screen, QStringLiteral("lblTariffName") + number, QString(), QRect(), 12, kViewCaption);
        auto* price = ViewLabel(screen, QStringLiteral("lblTariffCost") + number, QString(), QRect(), 15);
        m_items << Item{icon, name, price};
    }
    // Runs for 1 and 2, as three rows have two gaps between them.
    for (int n = 1; n < kMaxTariffItems / 2; ++n) {
        auto* line = new QFrame(screen);
        line->setObjectName(QStringLiteral("shpTariffRow") + QString::number(n));
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color: #35c2b0;"));
        m_lines << line;
    }
}

// Lays the panel out afresh, since the tariff may have more or fewer items than at the last show.
// Items past the sixth are left out, and labels without an item are hidden.
void TariffPanelLabels::show()
{
    const TTariffPanel panel = BuildTariffPanel(Environment.Tariff);
    const int count = std::min(static_cast<int>(panel.Items.size()), kMaxTariffItems);
    // At least one row, so that an empty tariff does not divide by zero below and still gets a
    // frame one row high.
    const int rows = std::max(1, panel.rows());
    // Rows shrink when the box is too low for them. For three rows 220 / 3 is 73, so the limit of
    // 72 holds and the frame is 216 high.
    const int rowHeight = std::min(kTariffRowHeight, m_box.height() / rows);
    m_frame->setGeometry(m_box.left(), m_box.top(), m_box.width(), rows * rowHeight);
    const int columnWidth = m_box.width() / 2;
    for (int i = 0; i < kMaxTariffItems; ++i) {
        const Item& item = m_items[i];
        const bool shown = i < count;
        item.icon->setVisible(shown);
        item.name->setVisible(shown);
        item.price->setVisible(shown);
        if (!shown)
            continue;
        // Items fill the rows from left to right. In the box at (28, 330), 262 wide, with rows of
        // 72, item 3 is in column 1 of row 1: left is 28 + 131 + 10 = 169 and top is 330 + 72 + 14
        // = 416. The 44 is the height of name and price together, which centres them in the row.
        const int left = m_box.left() + (i % 2) * columnWidth + 10;
        const int top = m_box.top() + (i / 2) * rowHeight + (rowHeight - 44) / 2;
        item.icon->setGeometry(left, top + 10, 24, 24);
        item.name->setGeometry(left + 32, top, columnWidth - 44, 18);
        item.price->setGeometry(left + 32, top + 20, columnWidth - 44, 24);
        SetFittedText(item.name, panel.Items[i].Name, 9);
        SetFittedText(item.price, panel.Items[i].Price);
        // A time-of-use rate's icon is framed in the colour of its hours on the day chart.
        const std::optional<TBgrColor> color = panel.Items[i].Color;
        // The empty style matters as much as the border: the labels are reused, and a frame from
        // the tariff before would stay on an item without a colour.
        item.icon->setStyleSheet(color ? QStringLiteral("border: 2px solid %1;").arg(ColorFromBgr(*color).name())
                                       : QString());
    }
    // Line k lies between rows k and k + 1, so it shows when the second of them exists: with two
    // rows the first line shows and the second is hidden.
    for (int k = 0; k < m_lines.size(); ++k) {
        const bool shown = k + 1 < rows;
        m_lines[k]->setVisible(shown);
        if (shown)
            m_lines[k]->setGeometry(m_box.left() + 8, m_box.top() + (k + 1) * rowHeight, m_box.width() - 16, 2);
    }
}

} // namespace korvex
