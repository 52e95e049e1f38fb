#pragma once
#include <QString>

class QAction;
class QActionGroup;
class QMenu;

namespace korvex {

// The gateway items of the SYSTEM menu: after its fixed items, a separator and one
// radio item per gateway of Network.ini, captioned "Gateway_" + id. They and their
// separator are the actions of the menu's gateway group, which is how they are found.

// The group, made on first use; it lives as long as the menu.
QActionGroup* GatewayItems(QMenu* menu);
// Appends the items and selects the first gateway (no message is sent). With no
// gateway configured nothing changes.
void BuildGatewayMenu(QMenu* menu);
// Removes the gateway items and their separator.
void ClearGatewayMenu(QMenu* menu);
// Checks the item, makes its gateway the current one and sends WM_GATEWAY_CHANGED
// to the active screen.
void SelectGatewayItem(QAction* item);
// Selects, searching from the last item, the first item with exactly this caption.
void SelectGatewayByCaption(const QString& caption, QMenu* menu);

} // namespace korvex
