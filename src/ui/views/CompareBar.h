#pragma once
#include "core/insights/ComparedChart.h"
#include <QList>
#include <QRect>

class QLabel;
class QPushButton;
class QWidget;

namespace korvex {

// What a period chart is compared with, made in the screen: the buttons (btnComparePrevious,
// btnCompareYearBefore, on a year chart btnCompareEveryYear instead of the first, which is
// the year before there too) and the line of the difference (lblComparison) under them.
// One mode at a time; a click on the mode shown ends it.
class CompareBar {
public:
    CompareBar(QWidget* screen, const QPoint& topLeft);

    TCompareMode mode() const { return m_mode; }
    // Takes the mode of a click on the button; true, as the chart is drawn again.
    bool click(TCompareMode mode);
    // Which buttons a chart of the period offers; a mode it does not offer ends.
    void offer(std::optional<TPeriod> period);
    QList<QPushButton*> buttons() const { return m_buttons; }
    TCompareMode modeOf(const QPushButton* button) const;
    void showLine(const QString& line);

private:
    void showMode();

    QList<QPushButton*> m_buttons;
    QList<TCompareMode> m_modes;
    QLabel* m_line;
    TCompareMode m_mode = TCompareMode::None;
};

} // namespace korvex
