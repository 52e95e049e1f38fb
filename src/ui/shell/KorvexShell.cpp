#include "ui/shell/KorvexShell.h"
#include "core/alerts/AlertMonitor.h"
#include "core/forward/Forwarding.h"
#include "core/publish/Publishing.h"
#include "ui/device/TfrmGateway.h"
#include "ui/device/TfrmGooglePowerMeter.h"
#include "ui/device/TfrmHourfactor.h"
#include "ui/device/TfrmLan.h"
#include "ui/device/TfrmMET.h"
#include "ui/device/TfrmWebsite.h"
#include "ui/link/TfrmCommunication.h"
#include "ui/settings/TfrmAccount.h"
#include "ui/settings/TfrmElectricity.h"
#include "ui/settings/TfrmSystemBasic.h"
#include "ui/settings/TfrmTariff.h"
#include "ui/shell/KorvexWindow.h"
#include "ui/shell/TfrmAbout.h"
#include "ui/shell/TfrmMain.h"
#include "ui/store/TfrmSystemData.h"
#include "ui/views/TfrmBill.h"
#include "ui/views/TfrmDayCarbon.h"
#include "ui/views/TfrmDayCost.h"
#include "ui/views/TfrmEnergy.h"
#include "ui/views/TfrmEnergySavingTips.h"
#include "ui/views/TfrmMonthCarbon.h"
#include "ui/views/TfrmMonthCost.h"
#include "ui/views/TfrmPowerNow.h"
#include "ui/views/TfrmSavingGuid.h"
#include "ui/views/TfrmTemperature.h"
#include "ui/views/TfrmWeekCarbon.h"
#include "ui/views/TfrmWeekCost.h"
#include "ui/views/TfrmYearCarbon.h"
#include "ui/views/TfrmYearCost.h"

namespace korvex {

namespace {

using enum ScreenId;

template <typename T>
void AddScreen(KorvexWindow& window, const ScreenContext& context, ScreenId)
{
    window.addScreen(new T(context));
}

// The screens of the gateway's own settings reach the gateway through the link alone.
template <typename T>
void AddDeviceScreen(KorvexWindow& window, const ScreenContext& context, ScreenId)
{
    window.addScreen(new T(context, context.link));
}

template <typename T>
void AddPopup(KorvexWindow& window, const ScreenContext& context, ScreenId id)
{
    window.addPopup(id, new T(context, &window));
}

// Every screen, each made when first shown or asked for; a new screen is one more row.
constexpr struct {
    ScreenId id;
    void (*add)(KorvexWindow&, const ScreenContext&, ScreenId);
} kScreens[] = {
    {Main, AddScreen<TfrmMain>},
    {Communication, AddDeviceScreen<TfrmCommunication>},
    {YearCost, AddScreen<TfrmYearCost>},
    {YearCarbon, AddScreen<TfrmYearCarbon>},
    {PowerNow, AddScreen<TfrmPowerNow>},
    {Energy, AddScreen<TfrmEnergy>},
    {Temperature, AddScreen<TfrmTemperature>},
    {DayCost, AddScreen<TfrmDayCost>},
    {WeekCost, AddScreen<TfrmWeekCost>},
    {MonthCost, AddScreen<TfrmMonthCost>},
    {DayCarbon, AddScreen<TfrmDayCarbon>},
    {WeekCarbon, AddScreen<TfrmWeekCarbon>},
    {MonthCarbon, AddScreen<TfrmMonthCarbon>},
    {SavingGuide, AddScreen<TfrmSavingGuid>},
    {Account, AddScreen<TfrmAccount>},
    {SystemBasic, AddScreen<TfrmSystemBasic>},
    {Tariff, AddScreen<TfrmTariff>},
    {SystemData, AddScreen<TfrmSystemData>},
    {Electricity, AddScreen<TfrmElectricity>},
    {About, AddPopup<TfrmAbout>},
    {EnergySavingTips, AddPopup<TfrmEnergySavingTips>},
    {Lan, AddDeviceScreen<TfrmLan>},
    {Gateway, AddDeviceScreen<TfrmGateway>},
    {MET, AddDeviceScreen<TfrmMET>},
    {Hourfactor, AddDeviceScreen<TfrmHourfactor>},
    {Website, AddDeviceScreen<TfrmWebsite>},
    {GooglePowerMeter, AddDeviceScreen<TfrmGooglePowerMeter>},
    {Bill, AddScreen<TfrmBill>},
};

} // namespace

KorvexShell::KorvexShell(MessageService& messages, std::function<QDateTime()> clock)
    : m_window(std::make_unique<KorvexWindow>()), m_context{m_link,   m_engine, std::move(clock), messages,
                                                            m_prompt, m_colors, *m_window}
{
    m_link.setConfigurationReceiver(ActiveFormMessages());
    AttachCollection(m_link, m_engine);
    MqttPublisher* publisher = AttachPublishing(m_engine);
    for (const auto& screen : kScreens)
        m_window->addMaker(screen.id, [this, screen] { screen.add(*m_window, m_context, screen.id); });
    m_main = qobject_cast<TfrmMain*>(m_window->screen(Main));
    m_engine.setMainScreen(m_main, m_main);
    m_engine.setActiveScreen(ActiveFormMessages(), m_main);
    m_window->setCloseQuery([this] { return m_main->canClose(); });
    // Only the program that collects into the folder sends its outbox.
    if (!m_collectionLock.tryLock()) {
        m_main->viewBackgroundCollection();
    } else {
        AttachForwarding(m_engine);
        m_main->followAlerts(AttachAlerts(m_engine, publisher));
    }
}

KorvexShell::~KorvexShell()
{
    m_link.setConfigurationReceiver(nullptr);
    m_link.setCollectionReceiver(nullptr);
    m_engine.setMainScreen(nullptr, nullptr);
    m_engine.setActiveScreen(nullptr, nullptr);
    m_window.reset();
    RegisterSharedMenus(nullptr, nullptr, nullptr);
}

void KorvexShell::showMain()
{
    m_window->showAtStart();
    m_window->switchTo(Main);
}

} // namespace korvex
