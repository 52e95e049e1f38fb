#pragma once
#include "ui/screen/PopupForm.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace korvex {

// The page of energy-saving tips, shown over the program window (whose screen stays
// shown) between the window's menu strip and its button bar, as wide as the window, and
// keeping that place when the window moves or changes size: the ten tips of
// resource.ini, each beside its picture, in a scrolling box. A drag by its top band
// moves the window, and the page with it.
class TfrmEnergySavingTips : public PopupForm {
    Q_OBJECT
public:
    // The page's place in the window: below the strip's band, above the button bar's.
    static constexpr int WindowTop = 41;
    static constexpr int WindowBottom = 53;

    TfrmEnergySavingTips(const ScreenContext& context, QWidget* window);
    void btnOkClick();

protected:
    void placeOver(const QWidget& window) override;

private:
    // The intro, the scrolling tips and OK follow the page's width.
    void layOut();

    QLabel* m_intro = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace korvex
