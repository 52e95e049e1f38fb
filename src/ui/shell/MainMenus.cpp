// The three pop-up menus of the main screen, which every screen opens from its strip.
#include "core/common/Settings.h"
#include "ui/shell/GatewayMenu.h"
#include "ui/shell/Navigation.h"
#include "ui/shell/TfrmMain.h"
#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>

namespace korvex {

namespace {

using enum ScreenId;

// An item of the SYSTEM menu that shows a screen.
struct ScreenItem {
    QStringView name;
    QStringView key; // resource.ini section Menu
    QStringView text;
    ScreenId target;
    bool inNetwork = false; // in the NetWork sub-menu
    bool hidden = false;
};

constexpr ScreenItem kSystemItems[] = {
    {u"menuLan", u"Lan", u"LAN", Lan, true},
    {u"menuGateWay", u"Gateway", u"Gateway", Gateway, true},
    {u"menuMET", u"MET", u"MET", MET, true},
    {u"menuHourFacot", u"HourFacot", u"Hour Factor", Hourfactor, true},
    {u"menuWebSite", u"Website", u"Website", Website, true},
    // The PowerMeter service is gone; its screen exists but cannot be reached.
    {u"menuGooglePower", u"GooglePower", u"Google Power", GooglePowerMeter, true, true},
    {u"menuBasic", u"Basic", u"Basic", SystemBasic},
    {u"menuAccount", u"Account", u"Account", Account},
    {u"menuTariff", u"Tariff", u"Tariff", Tariff},
    {u"menuData", u"Data", u"Data", SystemData},
    {u"menuElectricity", u"Electricity", u"Electricity", Electricity},
    {u"menuCommunication", u"Communication", u"Communication", Communication},
};

// An item of COLLECT or HELP that runs a handler of the main screen; no name: a separator.
struct CommandItem {
    QStringView name;
    QStringView key;
    QStringView text;
    void (TfrmMain::*handler)() = nullptr;
};

constexpr CommandItem kCollectItems[] = {
    {u"menuConnect", u"Connect", u"Connect", &TfrmMain::btnConnectClick},
    {u"menuDisconnect", u"Disconnect", u"Disconnect", &TfrmMain::btnDisconnectClick},
    {},
    {u"menuCollectData", u"CollectData", u"Collect Data", &TfrmMain::menuCollectDataClick},
};

constexpr CommandItem kHelpItems[] = {
    {u"menuKorvexHelp", u"KorvexHelp", u"Korvex Help", &TfrmMain::menuKorvexHelpClick},
    {u"menuAbout", u"About", u"About", &TfrmMain::menuAboutClick},
};

QAction* AddItem(QMenu* menu, QStringView name, QStringView key, QStringView text)
{
    QAction* action = menu->addAction(ReadResourceText(QStringLiteral("Menu"), key.toString(), text.toString()));
    action->setObjectName(name.toString());
    return action;
}

QMenu* NewMenu(const QString& name, QWidget* owner)
{
    auto* menu = new QMenu(owner);
    menu->setObjectName(name);
    return menu;
}

// Left and Right move between the three menus as in a menu bar; Right on an item with
// a sub-menu opens it, and Left in the sub-menu closes it, as the menus themselves do.
class StripMenuKeys : public QObject {
public:
    StripMenuKeys(const QList<QMenu*>& strip, QMenu* network, QObject* parent)
        : QObject(parent), m_strip(strip), m_network(network)
    {
        for (QMenu* menu : strip)
            menu->installEventFilter(this);
        network->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Left && key != Qt::Key_Right)
            return false;
        auto* menu = static_cast<QMenu*>(watched);
        qsizetype from = m_strip.indexOf(menu);
        if (menu == m_network) {
            if (key == Qt::Key_Left)
                return false;
            from = qsizetype(SharedMenu::System);
        } else if (key == Qt::Key_Right && menu->activeAction() && menu->activeAction()->menu()) {
            return false;
        }
        ScreenForm* screen = ActiveForm();
        if (!screen || from < 0)
            return false;
        m_network->hide();
        m_strip[from]->hide();
        const qsizetype step = key == Qt::Key_Right ? 1 : m_strip.size() - 1;
        screen->openStripMenu(SharedMenu((from + step) % m_strip.size()));
        return true;
    }

private:
    QList<QMenu*> m_strip;
    QMenu* m_network;
};

} // namespace

void TfrmMain::buildMenus()
{
    const auto commands = [this](QMenu* menu, std::span<const CommandItem> items) {
        for (const CommandItem& item : items) {
            if (item.name.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            QAction* action = AddItem(menu, item.name, item.key, item.text);
            on(action, &QAction::triggered, item.name.toString() + QStringLiteral("Click"),
               [this, handler = item.handler] { (this->*handler)(); });
        }
    };

    m_popMenuCollect = NewMenu(QStringLiteral("popMenuCollect"), this);
    commands(m_popMenuCollect, kCollectItems);
    m_menuConnect = m_popMenuCollect->findChild<QAction*>(QStringLiteral("menuConnect"));
    m_menuDisconnect = m_popMenuCollect->findChild<QAction*>(QStringLiteral("menuDisconnect"));
    m_menuDisconnect->setEnabled(false);

    m_popMenuSystem = NewMenu(QStringLiteral("popMenuSystem"), this);
    QMenu* network = NewMenu(QStringLiteral("menuNetworkItems"), m_popMenuSystem);
    network->setTitle(ReadResourceText(QStringLiteral("Menu"), QStringLiteral("Network"), QStringLiteral("Network")));
    m_popMenuSystem->addMenu(network)->setObjectName(QStringLiteral("menuNetwork"));
    for (const ScreenItem& item : kSystemItems) {
        QAction* action = AddItem(item.inNetwork ? network : m_popMenuSystem, item.name, item.key, item.text);
        action->setVisible(!item.hidden);
        on(action, &QAction::triggered, item.name.toString() + QStringLiteral("Click"),
           [this, target = item.target] { context().navigator.switchTo(target); });
    }
    // The gateway items come and go; their group stays and takes every click.
    on(GatewayItems(m_popMenuSystem), &QActionGroup::triggered, QStringLiteral("SelectGatewayItem"),
       [](QAction* item) { SelectGatewayItem(item); });

    m_popMenuHelp = NewMenu(QStringLiteral("popMenuHelp"), this);
    commands(m_popMenuHelp, kHelpItems);

    new StripMenuKeys({m_popMenuCollect, m_popMenuSystem, m_popMenuHelp}, network, this);
    RegisterSharedMenus(m_popMenuCollect, m_popMenuSystem, m_popMenuHelp);
}

} // namespace korvex
