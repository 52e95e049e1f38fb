#pragma once
#include <QString>

class QAction;
class QMenu;

namespace korvex {

// The gateway items of the SYSTEM menu: after its seven fixed items, a separator
// and one radio item per gateway of Network.ini, captioned "Gateway_" + id.

// Appends the items and selects the first gateway (no message is sent). With no
// gateway configured nothing changes.
void BuildGatewayMenu(QMenu* menu);
// Removes everything after the seventh item.
void ClearGatewayMenu(QMenu* menu);
// Checks the item, makes its gateway the current one and sends WM_GATEWAY_CHANGED
// to the active screen.
void SelectGatewayItem(QAction* item);
// Selects, searching from the last item, the first item with exactly this caption.
void SelectGatewayByCaption(const QString& caption, QMenu* menu);

} // namespace korvex
