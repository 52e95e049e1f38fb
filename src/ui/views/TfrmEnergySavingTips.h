#pragma once
#include "ui/shell/PopupForm.h"

namespace korvex {

// The page of energy-saving tips, shown over the program window (whose screen stays
// shown) with the window's left position and width. It moves when dragged by its top
// band only.
class TfrmEnergySavingTips : public PopupForm {
    Q_OBJECT
public:
    TfrmEnergySavingTips(const ScreenContext& context, QWidget* window);
    void btnOkClick();

protected:
    void placeOver(const QWidget& window) override;
};

} // namespace korvex
