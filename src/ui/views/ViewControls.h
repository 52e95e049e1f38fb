#pragma once
#include "core/views/EnergyModel.h"
#include "core/views/PowerNowModel.h"
#include <QColor>
#include <QRect>
#include <QString>
#include <optional>

class QLabel;
class QToolButton;
class QWidget;

namespace korvex {

// Pieces the view screens share.

inline const QColor kViewText = QColor(0xEE, 0xF3, 0xF5);
inline const QColor kViewCaption = QColor(0x8A, 0x98, 0xA0);
// The look of the screens' own buttons over the chart.
inline const QString kViewButtonStyle =
    QStringLiteral("QToolButton, QPushButton { background: #1f5f8b; color: #eef3f5; border: none; border-radius: 4px; }"
                   "QToolButton:hover, QPushButton:hover { background: #2a78ad; }"
                   "QToolButton:disabled, QPushButton:disabled { background: #35c2b0; color: #10324a; }");

// A label of a screen: bold Arial of the pixel size, in the colour. Its text is plain:
// the texts come from the settings and resource.ini, whose "<" is no markup.
QLabel* ViewLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry, int pixels,
                  const QColor& color = kViewText);

// Sets a label's text so that it is never cut off: the font shrinks down to minPixels,
// and what still does not fit ends in "…" with the whole text as the tooltip. A number
// cut off at its edge would read as another number.
void SetFittedText(QLabel* label, const QString& text, int minPixels = 12);

// A tooltip that shows the text as it stands (a tooltip takes markup for rich text).
QString PlainToolTip(const QString& text);

// A button of the row over the chart showing a glyph ("+", "◀").
QToolButton* ViewButton(QWidget* parent, const QString& name, const QString& glyph, const QRect& geometry);

// The arrow and tip of a summary panel: the red up arrow and the higher text, or the
// green down arrow and the lower text; neither when there is nothing to compare.
void ShowComparison(QLabel* arrow, QLabel* tip, std::optional<bool> higher, const QString& higherText,
                    const QString& lowerText);

// The day-and-average panel of the power-now and energy screens, from top at x = 40:
// the day's caption (lblrToday: "SO FAR TODAY" or the day shown), lblEnergySoFarToday
// "kWh used", "Average", lblAverageEnergy "kWh used", the arrow and its tip (tipName).
// The texts come from the section given.
class EnergyPanelLabels {
public:
    EnergyPanelLabels(QWidget* parent, const QString& section, const QString& tipName, int top);
    void show(const TEnergyPanel& panel);
    // No figures and no arrow; the captions stay.
    void showNone();

private:
    QString m_section;
    QLabel* m_caption;
    QLabel* m_today;
    QLabel* m_todayUnit;
    QLabel* m_average;
    QLabel* m_averageUnit;
    QLabel* m_arrow;
    QLabel* m_tip;
};

// The two-day footer, a box over the chart's bottom margin (under its slot labels)
// holding labels; hidden in the other views.
class ChartFooter {
public:
    ChartFooter(QWidget* parent, const QRect& chart, int heightPercent);
    QSize size() const { return m_box.size(); }
    // A label at a place inside the box.
    void addLabel(const QString& name, const QRect& place, const QColor& color = kViewText);
    // One text per label, in the order they were added.
    void show(const QStringList& texts, bool visible);
    void hide() { show({}, false); }

private:
    QWidget* m_parent;
    QRect m_box;
    QList<QLabel*> m_all; // Image2 first
};

// The footer of the energy and temperature screens: each day's name and its energy,
// "12.5 kWh used".
void AddDayEnergyLabels(ChartFooter& footer);
QStringList DayEnergyTexts(const TDayEnergyFooter& footer);

} // namespace korvex
