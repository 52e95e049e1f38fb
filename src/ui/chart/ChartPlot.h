#pragma once
#include "core/views/Callout.h"
#include "core/views/ChartModel.h"
#include <QChartView>
#include <functional>
#include <optional>

class QAbstractBarSeries;
class QValueAxis;

namespace korvex {

// The Qt Charts side of ChartView: builds the series of a model, lays out the margins
// and bar widths, draws the slot labels and the callout itself and finds what a click hit.
class ChartPlot : public QChartView {
public:
    explicit ChartPlot(QWidget* parent);

    void setModel(const TChartModel& model);
    const TChartModel& model() const { return m_model; }
    TValueAxis valueAxis() const;

    // In this widget's coordinates.
    QRect plotRect() const;
    // Empty for an empty label and for one left out because it would overlap the one before.
    QRect labelRect(int slot) const;
    QPoint slotPosition(int series, int slot) const;
    QRect calloutBox() const;    // empty when none is shown
    QRect axisTitleRect() const; // empty without a title

    // Empty: the base line of a bars slot without a bar (nothing known there), which a
    // press still hits, to open the slot, but which shows no callout.
    struct Hit {
        int Series;
        int Slot;
        bool Empty = false;
    };
    std::optional<Hit> hitAt(QPoint position) const;
    void showCallout(const Hit& hit);
    void clearCallout();
    QString callout() const;

    std::function<void(QPoint)> onPress;

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Chart coordinates of a value at x (slots sit at x = slot index).
    QPointF chartPoint(double x, double value) const;
    QRectF barRect(int series, int slot) const;
    // Where a series' bars stand off their slot's middle and their share of the bar width.
    std::pair<double, double> barPlace(int series) const;
    double slotWidth() const;
    void drawAxisTitle(QPainter& painter) const;
    void drawValueLabels(QPainter& painter) const;
    void drawSlotLabels(QPainter& painter) const;
    void drawCallout(QPainter& painter) const;
    void drawNote(QPainter& painter) const;
    QList<QRect> labelRects() const;
    TCalloutGeometry calloutGeometry() const;
    void layoutNow() const;
    int valueLabelWidth() const;
    int titleHeight() const;
    void applyMargins();
    void applyBarWidths();
    void addSeries(const TChartSeries& series);

    TChartModel m_model;
    QValueAxis* m_x = nullptr;
    QValueAxis* m_y = nullptr;
    QList<QAbstractBarSeries*> m_barSeries; // by model series; null for lines and markers
    std::optional<Hit> m_callout;
    QFont m_labelFont;
    QFont m_calloutFont;
    QFont m_titleFont;
};

} // namespace korvex
