#pragma once
#include "ui/shell/PopupForm.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace korvex {

// The page of energy-saving tips, shown over the program window (whose screen stays
// shown) with the window's left position and width: the ten tips of resource.ini, each
// beside its picture, in a scrolling box. It moves when dragged by its top band only.
class TfrmEnergySavingTips : public PopupForm {
    Q_OBJECT
public:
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
