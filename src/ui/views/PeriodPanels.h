#pragma once
#include "core/views/PeriodBarsModel.h"
#include "core/views/PeriodTexts.h"
#include <QList>
#include <QRect>
#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QWidget;

namespace korvex {

// What a cost or carbon screen shows besides its chart, made in the screen: on the cost
// screens the currency picture, the cost and energy of the period shown, the tariff panel
// and the three totals under the chart; on the carbon screens the footprint and energy
// of the period shown, the average daily footprint and the arrow. The period's captions
// say which it is.
class PeriodSummary {
public:
    virtual ~PeriodSummary() = default;
    // The tariff panel, on every show.
    virtual void showTariff() {}
    // The summary of the anchor's period, from the store.
    virtual void showSummary(const QString& gatewayId, const QDateTime& anchor) = 0;
    // What the chart's model carries besides its bars; nothing when the chart could not be read.
    virtual void showTotals(const std::optional<TCostTotals>&) {}
    // No figures and no arrow, when the summary could not be read.
    virtual void showNoData() = 0;
};

// totalsRow: where the cost totals go, under the chart.
std::unique_ptr<PeriodSummary> MakePeriodSummary(QWidget* screen, TPeriod period, TMeasure measure,
                                                 const TPeriodTexts& texts, const QRect& totalsRow);

// The tariff panel: up to six items (imgTariffIcon<n>, lblTariffName<n>, lblTariffCost<n>)
// two to a row in a frame (pnlTariff) that fits the rows, with a line between two rows
// (shpTariffRow1, shpTariffRow2).
class TariffPanelLabels {
public:
    TariffPanelLabels(QWidget* screen, const QRect& box);
    void show();

private:
    struct Item {
        QLabel* icon;
        QLabel* name;
        QLabel* price;
    };
    QRect m_box; // the most the panel takes; its frame fits the rows shown
    QFrame* m_frame;
    QList<Item> m_items;
    QList<QFrame*> m_lines;
};

} // namespace korvex
