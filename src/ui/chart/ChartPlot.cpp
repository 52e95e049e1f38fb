#include "ui/chart/ChartPlot.h"
#include "core/views/Callout.h"
#include "ui/chart/ChartColors.h"
#include <QBarSet>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

namespace korvex {

namespace {

constexpr int MarkerSize = 9;
constexpr int HitRadius = 8;    // pixels around a point that still hit it
constexpr int LabelGap = 3;     // between the plot and the labels beside and under it
constexpr int LabelSpacing = 4; // at least between two slot labels

constexpr int MaxGridLines = 200;

// Qt Charts lays out every tick of an axis: on the way from one range and step to the
// next, no moment may ask for more ticks than the end does.
void SetTicks(QValueAxis& axis, double min, double max, double step)
{
    axis.setTickInterval(std::max(axis.max() - axis.min(), max - min));
    axis.setRange(min, max);
    axis.setTickInterval(step);
}

bool HasPoint(const TChartSeries& series, int slot)
{
    return slot >= 0 && slot < series.Points.size() && !series.Points[slot].Gap;
}

} // namespace

ChartPlot::ChartPlot(QWidget* parent) : QChartView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setRenderHint(QPainter::Antialiasing);
    // The labels and the callout are drawn over the scene, outside what a scene change
    // repaints: a partial update left the last model's value labels standing.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    m_labelFont = QFont(QStringLiteral("Arial"), 8);
    m_calloutFont = QFont(QStringLiteral("Arial"), 12);
    m_titleFont = QFont(QStringLiteral("Arial"), 9);
    m_titleFont.setBold(true);
    // A callout follows the pointer over the points and bars.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    QChart* c = chart();
    c->legend()->hide();
    c->setBackgroundRoundness(0);
    m_x = new QValueAxis(c);
    m_y = new QValueAxis(c);
    // Both axes' labels are drawn by us: Qt Charts drops repeated category labels, and
    // sums its value ticks up, labelling 0 as -3.33067e-16.
    m_x->setLabelsVisible(false);
    m_y->setLabelsVisible(false);
    m_x->setMinorTickCount(0);
    m_y->setMinorTickCount(0);
    m_x->setTickType(QValueAxis::TicksDynamic);
    m_y->setTickType(QValueAxis::TicksDynamic);
    m_x->setTickAnchor(0);
    m_y->setTickAnchor(0);
    c->addAxis(m_x, Qt::AlignBottom);
    c->addAxis(m_y, Qt::AlignLeft);
    connect(c, &QChart::plotAreaChanged, this, [this] { applyBarWidths(); });
    setModel(TChartModel());
}

void ChartPlot::setModel(const TChartModel& model)
{
    m_model = model;
    m_callout.reset();
    QChart* c = chart();
    c->removeAllSeries();
    m_barSeries.clear();

    double xMin = model.XMin, xMax = model.XMax;
    if (!std::isfinite(xMin) || !std::isfinite(xMax) || !(xMax > xMin)) {
        xMin = 0;
        xMax = 1;
    }
    const bool xGrid = model.BottomGridStep > 0 && (xMax - xMin) / model.BottomGridStep <= MaxGridLines;
    m_x->setTickAnchor(xGrid ? model.BottomGridAnchor : 0);
    SetTicks(*m_x, xMin, xMax, xGrid ? model.BottomGridStep : xMax - xMin);
    m_x->setGridLineVisible(xGrid);
    const TValueAxis axis = SafeValueAxis(model.Axis);
    SetTicks(*m_y, axis.Min, axis.Max, axis.Step);

    for (const TChartSeries& series : model.Series)
        addSeries(series);
    applyMargins();
    applyBarWidths();
    viewport()->update();
}

void ChartPlot::addSeries(const TChartSeries& series)
{
    QChart* c = chart();
    QAbstractSeries* added = nullptr;
    QAbstractBarSeries* bars = nullptr;
    const auto attach = [this, c](QAbstractSeries* one, const QString& name) {
        one->setName(name);
        c->addSeries(one);
        one->attachAxis(m_x);
        one->attachAxis(m_y);
    };
    switch (series.Kind) {
    case TSeriesKind::Line: {
        // One line per run of known slots: a gap breaks it.
        for (const TLineRun& run : LineRuns(series)) {
            auto* line = new QLineSeries;
            line->setPen(QPen(ColorFromBgr(series.Color), series.PenWidth));
            for (int i = run.First; i <= run.Last; ++i)
                line->append(i, series.Points[i].Value);
            attach(line, series.Name);
        }
        m_barSeries << nullptr;
        return;
    }
    case TSeriesKind::Markers: {
        auto* markers = new QScatterSeries;
        markers->setMarkerShape(QScatterSeries::MarkerShapeCircle);
        markers->setMarkerSize(MarkerSize);
        markers->setBorderColor(ColorFromBgr(series.Color));
        int index = 0;
        std::optional<TBgrColor> fill;
        for (int i = 0; i < series.Points.size(); ++i) {
            const TChartPoint& point = series.Points[i];
            if (point.Gap)
                continue;
            markers->append(i, point.Value);
            if (!fill) {
                fill = point.Color;
                markers->setColor(ColorFromBgr(point.Color));
            } else if (point.Color != *fill) {
                markers->setPointConfiguration(index, QXYSeries::PointConfiguration::Color, ColorFromBgr(point.Color));
            }
            ++index;
        }
        added = markers;
        break;
    }
    case TSeriesKind::Bars: {
        // A bar set has one colour: one set per colour, stacked, each holding only its
        // own slots, so every slot shows one bar in its own colour.
        bars = new QStackedBarSeries;
        QList<TBgrColor> colors;
        for (const TChartPoint& point : series.Points)
            if (!colors.contains(point.Color))
                colors << point.Color;
        for (const TBgrColor color : colors) {
            auto* set = new QBarSet(series.Name);
            set->setColor(ColorFromBgr(color));
            set->setBorderColor(ColorFromBgr(color));
            set->setPen(Qt::NoPen);
            for (const TChartPoint& point : series.Points)
                set->append(point.Color == color && !point.Gap ? point.Value : 0.0);
            bars->append(set);
        }
        added = bars;
        break;
    }
    }
    attach(added, series.Name);
    m_barSeries << bars;
}

TValueAxis ChartPlot::valueAxis() const
{
    return {m_y->min(), m_y->max(), m_y->tickInterval()};
}

void ChartPlot::layoutNow() const
{
    if (QGraphicsLayout* layout = chart()->layout())
        layout->activate();
}

int ChartPlot::valueLabelWidth() const
{
    const QFontMetrics metrics(m_labelFont);
    int width = 0;
    for (const QString& label : TickLabels(valueAxis()))
        width = std::max(width, metrics.horizontalAdvance(label));
    return width;
}

void ChartPlot::applyMargins()
{
    const TChartMargins& m = m_model.Margins;
    const int labelHeight = QFontMetrics(m_labelFont).height() + LabelGap;
    // The axis title stands above the plot, over the value labels.
    const int top = std::max(height() * m.Top / 100, m_model.AxisTitle.isEmpty() ? 0 : titleHeight());
    chart()->setMargins(QMargins(width() * m.Left / 100 + valueLabelWidth() + LabelGap, top, width() * m.Right / 100,
                                 height() * m.Bottom / 100 + labelHeight));
}

int ChartPlot::titleHeight() const
{
    // The title, then the upper half of the top tick's label, which is centred on the plot's top.
    return LabelGap + QFontMetrics(m_titleFont).height() + LabelGap + QFontMetrics(m_labelFont).height() / 2;
}

double ChartPlot::slotWidth() const
{
    const QRectF area = chart()->plotArea();
    return area.width() / std::max(1e-9, m_x->max() - m_x->min());
}

void ChartPlot::applyBarWidths()
{
    const double slot = slotWidth();
    const double fraction =
        m_model.BarWidthPixels > 0 && slot > 0 ? m_model.BarWidthPixels / slot : m_model.BarWidthPercent / 100.0;
    for (QAbstractBarSeries* bars : m_barSeries)
        if (bars)
            bars->setBarWidth(std::clamp(fraction, 0.05, 1.0));
}

void ChartPlot::resizeEvent(QResizeEvent* event)
{
    QChartView::resizeEvent(event);
    applyMargins();
}

QPointF ChartPlot::chartPoint(double x, double value) const
{
    const QRectF area = chart()->plotArea();
    const double xSpan = std::max(1e-9, m_x->max() - m_x->min());
    const double ySpan = std::max(1e-9, m_y->max() - m_y->min());
    return {area.left() + (x - m_x->min()) / xSpan * area.width(),
            area.bottom() - (value - m_y->min()) / ySpan * area.height()};
}

std::pair<double, double> ChartPlot::barPlace(int series) const
{
    // Qt Charts sets the bar series of a chart side by side, each 1/n of the slot.
    int index = 0, count = 0;
    for (int s = 0; s < m_model.Series.size(); ++s) {
        if (m_model.Series[s].Kind != TSeriesKind::Bars)
            continue;
        if (s == series)
            index = count;
        ++count;
    }
    if (count <= 1)
        return {0.0, 1.0};
    const double share = 1.0 / count;
    return {share * index + share / 2 - 0.5, share};
}

QRectF ChartPlot::barRect(int series, int slot) const
{
    const auto [offset, share] = barPlace(series);
    const double half = m_barSeries[series]->barWidth() * share * slotWidth() / 2;
    const double x = slot + offset;
    const QPointF top = chartPoint(x, m_model.Series[series].Points[slot].Value);
    const QPointF base = chartPoint(x, 0.0);
    return QRectF(QPointF(top.x() - half, std::min(top.y(), base.y())),
                  QPointF(top.x() + half, std::max(top.y(), base.y())));
}

QRect ChartPlot::plotRect() const
{
    layoutNow();
    return mapFromScene(chart()->mapRectToScene(chart()->plotArea())).boundingRect();
}

QList<QRect> ChartPlot::labelRects() const
{
    layoutNow();
    QList<QRect> rects(m_model.Labels.size());
    const QFontMetrics metrics(m_labelFont);
    int lastRight = std::numeric_limits<int>::min() / 2;
    for (int slot = 0; slot < m_model.Labels.size() && slot < m_model.SlotCount; ++slot) {
        const QString& text = m_model.Labels[slot];
        if (text.isEmpty())
            continue;
        const int w = metrics.horizontalAdvance(text);
        const QPoint at = mapFromScene(chart()->mapToScene(chartPoint(slot, m_y->min())));
        // Centred under its slot, inside the widget; a label that would run into the one
        // before it (a long first label, "12-19 0", over the next) is left out.
        const int left = std::clamp(at.x() - (w + 1) / 2, 0, std::max(0, width() - w));
        if (left < lastRight + LabelSpacing)
            continue;
        rects[slot] = QRect(left, at.y() + LabelGap, w, metrics.height());
        lastRight = left + w;
    }
    return rects;
}

QRect ChartPlot::labelRect(int slot) const
{
    const QList<QRect> rects = labelRects();
    return slot >= 0 && slot < rects.size() ? rects[slot] : QRect();
}

QPoint ChartPlot::slotPosition(int series, int slot) const
{
    layoutNow();
    if (series < 0 || series >= m_model.Series.size() || slot < 0 || slot >= m_model.Series[series].Points.size())
        return {};
    const TChartSeries& s = m_model.Series[series];
    // A bars slot without a bar has its base line; a line has nothing where it is missing.
    if (!HasPoint(s, slot) && s.Kind != TSeriesKind::Bars)
        return {};
    const double offset = s.Kind == TSeriesKind::Bars ? barPlace(series).first : 0.0;
    const QPointF at = chartPoint(slot + offset, HasPoint(s, slot) ? s.Points[slot].Value : 0.0);
    return mapFromScene(chart()->mapToScene(at));
}

std::optional<ChartPlot::Hit> ChartPlot::hitAt(QPoint position) const
{
    layoutNow();
    const QPointF at = chart()->mapFromScene(mapToScene(position));
    // Points lie over bars, and later series over earlier ones.
    std::optional<Hit> nearest;
    double nearestDistance = HitRadius;
    for (int s = static_cast<int>(m_model.Series.size()) - 1; s >= 0; --s) {
        const TChartSeries& series = m_model.Series[s];
        if (series.Kind == TSeriesKind::Bars)
            continue;
        for (int i = 0; i < series.Points.size(); ++i) {
            if (!HasPoint(series, i))
                continue;
            const double d = QLineF(at, chartPoint(i, series.Points[i].Value)).length();
            if (d < nearestDistance) {
                nearestDistance = d;
                nearest = Hit{s, i};
            }
        }
    }
    if (nearest)
        return nearest;
    for (int s = static_cast<int>(m_model.Series.size()) - 1; s >= 0; --s) {
        if (m_model.Series[s].Kind != TSeriesKind::Bars)
            continue;
        for (int i = 0; i < m_model.Series[s].Points.size(); ++i) {
            // A bar of 0 or nearly so can still be hit on its base line, and so can a slot
            // without a bar.
            if (barRect(s, i).adjusted(0, -2, 0, 2).contains(at))
                return Hit{s, i, !HasPoint(m_model.Series[s], i)};
        }
    }
    return std::nullopt;
}

void ChartPlot::showCallout(const Hit& hit)
{
    m_callout = hit;
    viewport()->update();
}

void ChartPlot::clearCallout()
{
    m_callout.reset();
    viewport()->update();
}

QString ChartPlot::callout() const
{
    return m_callout ? m_model.Series[m_callout->Series].Points[m_callout->Slot].Callout : QString();
}

void ChartPlot::mousePressEvent(QMouseEvent* event)
{
    if (onPress)
        onPress(event->position().toPoint());
    event->accept();
}

void ChartPlot::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton) {
        std::optional<Hit> hit = hitAt(event->position().toPoint());
        if (hit && hit->Empty)
            hit.reset(); // nothing to tell there
        const bool same = hit && m_callout && hit->Series == m_callout->Series && hit->Slot == m_callout->Slot;
        if (hit && !same)
            showCallout(*hit);
        else if (!hit && m_callout)
            clearCallout();
    }
    event->accept();
}

void ChartPlot::leaveEvent(QEvent* event)
{
    QChartView::leaveEvent(event);
    if (m_callout)
        clearCallout();
}

void ChartPlot::drawForeground(QPainter* painter, const QRectF& rect)
{
    QChartView::drawForeground(painter, rect);
    painter->save();
    drawAxisTitle(*painter);
    drawValueLabels(*painter);
    drawSlotLabels(*painter);
    drawNote(*painter);
    if (m_callout)
        drawCallout(*painter);
    painter->restore();
}

QRect ChartPlot::axisTitleRect() const
{
    if (m_model.AxisTitle.isEmpty())
        return {};
    layoutNow();
    const QRect plot = plotRect();
    const int left = std::max(0, plot.left() - valueLabelWidth() - LabelGap);
    const int h = QFontMetrics(m_titleFont).height();
    return QRect(left, std::max(0, plot.top() - titleHeight() + LabelGap), std::max(0, width() - left), h);
}

void ChartPlot::drawAxisTitle(QPainter& painter) const
{
    const QRect r = axisTitleRect();
    if (r.isEmpty())
        return;
    painter.setFont(m_titleFont);
    painter.setPen(QColor(0x24, 0x34, 0x3d));
    const QString text = QFontMetrics(m_titleFont).elidedText(m_model.AxisTitle, Qt::ElideRight, r.width());
    painter.drawText(QRectF(mapToScene(r.topLeft()), r.size()), Qt::AlignLeft | Qt::AlignTop, text);
}

void ChartPlot::drawValueLabels(QPainter& painter) const
{
    painter.setFont(m_labelFont);
    painter.setPen(Qt::black);
    const int h = QFontMetrics(m_labelFont).height();
    const int w = valueLabelWidth();
    const double right = chart()->mapRectToScene(chart()->plotArea()).left() - LabelGap;
    const TValueAxis axis = valueAxis();
    const QList<double> ticks = Ticks(axis);
    const QStringList labels = TickLabels(axis);
    for (qsizetype i = 0; i < ticks.size() && i < labels.size(); ++i) {
        const double y = chart()->mapToScene(chartPoint(m_x->min(), ticks[i])).y();
        painter.drawText(QRectF(right - w, y - h / 2.0, w, h), Qt::AlignRight | Qt::AlignVCenter, labels[i]);
    }
}

void ChartPlot::drawSlotLabels(QPainter& painter) const
{
    painter.setFont(m_labelFont);
    painter.setPen(Qt::black);
    const QList<QRect> rects = labelRects();
    for (int i = 0; i < rects.size(); ++i) {
        const QRect& r = rects[i];
        if (!r.isEmpty())
            painter.drawText(QRectF(mapToScene(r.topLeft()), r.size()), Qt::AlignLeft | Qt::AlignTop,
                             m_model.Labels[i]);
    }
}

void ChartPlot::drawNote(QPainter& painter) const
{
    if (m_model.Note.isEmpty())
        return;
    const QRect plot = plotRect();
    painter.setFont(m_calloutFont);
    painter.setPen(QColor(0x24, 0x34, 0x3d));
    const QString text = QFontMetrics(m_calloutFont).elidedText(m_model.Note, Qt::ElideRight, plot.width() - 16);
    painter.drawText(QRectF(mapToScene(plot.topLeft()), plot.size()), Qt::AlignCenter, text);
}

TCalloutGeometry ChartPlot::calloutGeometry() const
{
    const QFontMetrics metrics(m_calloutFont);
    const QSize size(metrics.horizontalAdvance(callout()), metrics.height());
    return PlaceCallout(slotPosition(m_callout->Series, m_callout->Slot), size, width(), m_model.CalloutRightEdge,
                        plotRect());
}

QRect ChartPlot::calloutBox() const
{
    return m_callout ? calloutGeometry().Box : QRect();
}

void ChartPlot::drawCallout(QPainter& painter) const
{
    const QString text = callout();
    const QFontMetrics metrics(m_calloutFont);
    const QSize size(metrics.horizontalAdvance(text), metrics.height());
    const TCalloutGeometry g = calloutGeometry();
    painter.setPen(QPen(Qt::red, 2));
    painter.setBrush(Qt::black);
    for (const QLine& line : g.Pointer)
        painter.drawLine(QLineF(mapToScene(line.p1()), mapToScene(line.p2())));
    painter.drawRoundedRect(QRectF(mapToScene(g.Box.topLeft()), g.Box.size()), 5, 5);
    painter.setFont(m_calloutFont);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(mapToScene(g.TextTopLeft), size), Qt::AlignLeft | Qt::AlignTop, text);
}

} // namespace korvex
