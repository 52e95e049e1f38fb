#include "ui/shell/GatewayMenu.h"
#include "core/common/Environment.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include "core/link/Messages.h"
#include "ui/screen/ScreenForm.h"
#include "ui/shell/Navigation.h"
#include <QActionGroup>
#include <QMenu>

namespace korvex {

namespace {

const QString kGatewayPrefix = QStringLiteral("Gateway_");

} // namespace

QActionGroup* GatewayItems(QMenu* menu)
{
    auto* group = menu->findChild<QActionGroup*>(QStringLiteral("gatewayItems"), Qt::FindDirectChildrenOnly);
    if (!group) {
        group = new QActionGroup(menu);
        group->setObjectName(QStringLiteral("gatewayItems"));
        group->setExclusive(true);
    }
    return group;
}

void BuildGatewayMenu(QMenu* menu)
{
    const QStringList sections = ListGatewaySections();
    if (sections.isEmpty())
        return;
    QActionGroup* group = GatewayItems(menu);
    group->addAction(menu->addSeparator());
    QAction* first = nullptr;
    for (const QString& section : sections) {
        const QString caption = kGatewayPrefix + settings::GatewayID(section).read();
        auto* item = new QAction(menu);
        // An id with "&" in it must not turn into a keyboard accelerator.
        item->setText(QString(caption).replace(u'&', QStringLiteral("&&")));
        item->setStatusTip(caption);
        item->setCheckable(true);
        group->addAction(item);
        menu->addAction(item);
        if (!first)
            first = item;
    }
    first->setChecked(true);
    SelectGateway(sections.first(), settings::GatewayID(sections.first()).read());
}

void ClearGatewayMenu(QMenu* menu)
{
    const QList<QAction*> items = GatewayItems(menu)->actions();
    for (QAction* item : items) {
        menu->removeAction(item);
        delete item;
    }
}

void SelectGatewayItem(QAction* item)
{
    item->setChecked(true);
    const QString section = item->statusTip();
    SelectGateway(section, section.mid(kGatewayPrefix.size()));
    SendMessage(ActiveForm(), Message{WM_GATEWAY_CHANGED, 1, {}});
}

void SelectGatewayByCaption(const QString& caption, QMenu* menu)
{
    const QList<QAction*> items = GatewayItems(menu)->actions();
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        if (!(*it)->isSeparator() && (*it)->statusTip() == caption) {
            SelectGatewayItem(*it);
            return;
        }
    }
}

} // namespace korvex
