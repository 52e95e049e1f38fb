#pragma once
#include "core/views/PeriodBarsModel.h"
#include "core/views/PeriodTexts.h"
#include "ui/views/ViewForm.h"
#include <memory>

class QPushButton;
class QToolButton;

namespace korvex {

class CompareBar;
class PeriodSummary;

// The eight cost and carbon screens: one period (day, week, month, year) of one
// measure (cost, carbon). Every show anchors on the gateway's latest stored hour; the
// page buttons move the anchor by the period and redraw the chart; the period buttons
// open the measure's other screens (this screen's own is disabled). On the left the
// summary of the anchor's period, named (and on the cost screens the tariff panel), on
// the right its bars (and on the cost screens the three totals). The day picked in the
// calendar of lblShowDay shows the period that holds it. Under the summary, the chart
// can be compared with the period before or a year before (CompareBar).
class PeriodViewForm : public ViewForm {
    Q_OBJECT
public:
    PeriodViewForm(ScreenId id, TPeriod period, TMeasure measure, const ScreenContext& context,
                   QWidget* parent = nullptr);
    ~PeriodViewForm() override;

    TPeriod period() const { return m_period; }
    TMeasure measure() const { return m_measure; }
    const QDateTime& anchor() const { return m_anchor; }

    bool btnPrePageClick();
    bool btnNextPageClick();

protected:
    void startView() override;
    void showPanel() override;
    void showChart() override;
    void showPanelNoData() override;
    void showChartNoData() override;
    QDate shownDay() const override;
    bool jumpToDay(const QDate& day) override;
    std::optional<TShownSpan> shownSpan() const override;
    void moveToNewest(const QDateTime& newestHour) override;

private:
    void addPeriodButtons();
    void addPageButtons();
    // Moves the anchor by whole periods, unless the page would leave the calendar.
    bool page(int pages);

    const TPeriod m_period;
    const TMeasure m_measure;
    const TPeriodTexts m_texts;
    QDateTime m_anchor;
    QLabel* m_lblShowDay;
    std::unique_ptr<PeriodSummary> m_summary;
    std::unique_ptr<CompareBar> m_compare;
};

} // namespace korvex
