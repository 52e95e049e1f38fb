#pragma once
#include "ui/screen/PopupForm.h"

namespace korvex {

// The About box: the only window with a dialog frame. It opens centred over the
// program window and leaves the screen shown.
class TfrmAbout : public PopupForm {
    Q_OBJECT
public:
    TfrmAbout(const ScreenContext& context, QWidget* window);
    void btnOKClick();

protected:
    void placeOver(const QWidget& window) override;
};

} // namespace korvex
