#pragma once
#include "core/views/ChartModel.h"
#include <QWidget>

namespace korvex {

class ChartPlot;

// Draws a TChartModel: lines, markers and bars on a fixed grid of slots, each bar and
// marker in its own colour, the slot labels under the plot (every one, repeated or not,
// but for one that would overlap the label before it), a value axis that is always safe
// to draw (SafeValueAxis) with every tick labelled and its title above it, a line broken
// at every gap, and the model's note in the middle of the plot. The pointer
// over a point or bar shows its callout, inside the plot; a click reports it and shows
// the callout until the next click or model.
class ChartView : public QWidget {
    Q_OBJECT
public:
    explicit ChartView(QWidget* parent = nullptr);
    ~ChartView() override;

    void setModel(const TChartModel& model);
    const TChartModel& model() const;

    // What is drawn, in this widget's coordinates.
    TValueAxis valueAxis() const;                    // as the axis holds it
    QRect plotRect() const;                          // the plot inside the axes
    QRect labelRect(int slot) const;                 // where a slot's label goes; empty when it has none
    QPoint slotPosition(int series, int slot) const; // a point, the top of a bar, or a bare slot's base line
    QString callout() const;                         // the callout shown; empty when none
    QRect calloutBox() const;                        // its box; empty when none
    QRect axisTitleRect() const;                     // where the value axis' title stands; empty without one

signals:
    // A click on a point or a bar: the series' index in the model, the slot, the value
    // drawn; on the base line of a bars slot without a bar, NaN for the value.
    void seriesClicked(int series, int slot, double value);
    // Any press on the chart, hit or not (screens close their drop-down lists on it).
    void pressed();

private:
    ChartPlot* m_plot; // a child widget: Qt Charts stays behind this header
};

} // namespace korvex
