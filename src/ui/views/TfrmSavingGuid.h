#pragma once
#include "core/insights/GuideInsights.h"
#include "core/views/FigureMeanings.h"
#include "core/views/UsageStatistics.h"
#include "ui/views/ViewForm.h"

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace korvex {

// The saving guide: the usage analysis of the gateway over a chosen date range (the
// average day and the highest and lowest day, week and month), and the button that
// opens the energy-saving tips over it. The range is set at creation (the last three
// months) and kept between shows; every show, date change and gateway change reads the
// figures again. Its second page (btnGuideInsights) shows each load meter's always-on
// load, what it costs a year and its last months, and where a meter generates, what the
// house made of its solar over the range.
class TfrmSavingGuid : public ViewForm {
    Q_OBJECT
public:
    explicit TfrmSavingGuid(const ScreenContext& context, QWidget* parent = nullptr);

    void btnEnergySavingTipsClick();

protected:
    void showPanel() override;
    void showPanelNoData() override;
    // New rows leave the figures of a chosen range as they are.
    bool onMessage(const Message& message) override;

private:
    void addFigure(const QString& name, const QString& key, const QString& caption, int row);
    void showGuide(const TSavingGuide& guide);
    void showInsights(const QList<TGuideAlwaysOn>& alwaysOn, const std::optional<TGuideSolar>& solar);
    void showPage(bool insights);

    TFigureWords m_words;
    QDateEdit* m_start;
    QDateEdit* m_end;
    QList<QLineEdit*> m_figures; // average, highest day, week, month, lowest day, week, month
    QLabel* m_highestDay;
    QLabel* m_lowestDay;
    QList<QWidget*> m_usagePage;
    QWidget* m_insightsPage;
    QPushButton* m_btnUsage;
    QPushButton* m_btnInsights;
};

} // namespace korvex
