#pragma once
#include "ui/screen/ScreenId.h"

class QMenu;
class QString;

namespace korvex {

// What a screen asks of the window it is a page of; the program window answers, so a
// screen names where to go and never reaches the window itself.
class ScreenNavigator {
public:
    virtual ~ScreenNavigator() = default;

    // Leaves the shown screen (its FormHide) and shows the target (its FormShow). The
    // shown screen as target is left and shown again: it reloads.
    virtual void switchTo(ScreenId to) = 0;
    // Shows About or the tips page over the shown screen, which stays.
    virtual void openPopup(ScreenId popup) = 0;
    // One of the main screen's menus that every screen opens; nullptr before it is made.
    virtual QMenu* sharedMenu(SharedMenu menu) = 0;
    // Maximises the window, or gives it its normal size again.
    virtual void toggleMaximized() = 0;
    // The gateways of Network.ini changed: the SYSTEM menu lists them anew, and the one
    // of this section and id becomes the current gateway.
    virtual void gatewaysChanged(const QString& section, const QString& gatewayId) = 0;
};

} // namespace korvex
