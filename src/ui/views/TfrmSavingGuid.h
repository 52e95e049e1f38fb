#pragma once
#include "core/views/FigureMeanings.h"
#include "core/views/UsageStatistics.h"
#include "ui/views/ViewForm.h"

class QDateEdit;
class QLineEdit;

namespace korvex {

// The saving guide: the usage analysis of the gateway over a chosen date range (the
// average day and the highest and lowest day, week and month), and the button that
// opens the energy-saving tips over it. The range is set at creation (the last three
// months) and kept between shows; every show, date change and gateway change reads the
// figures again.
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

    TFigureWords m_words;
    QDateEdit* m_start;
    QDateEdit* m_end;
    QList<QLineEdit*> m_figures; // average, highest day, week, month, lowest day, week, month
    QLabel* m_highestDay;
    QLabel* m_lowestDay;
};

} // namespace korvex
