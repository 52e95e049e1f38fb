#include "ui/shell/KorvexShell.h"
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
#include "ui/shell/TfrmAbout.h"
#include "ui/shell/TfrmMain.h"
#include "ui/store/TfrmSystemData.h"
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
#include <QApplication>

namespace korvex {

template <typename T, typename... Args>
T* KorvexShell::create(ScreenId id, Args&... args)
{
    auto screen = std::make_unique<T>(args...);
    T* raw = screen.get();
    m_screens.push_back(std::move(screen));
    RegisterScreen(id, raw);
    return raw;
}

KorvexShell::KorvexShell()
{
    m_link.setConfigurationReceiver(ActiveFormMessages());
    AttachCollection(m_link, m_engine);
    AttachPublishing(m_engine);
    m_main = create<TfrmMain>(ScreenId::Main, m_link, m_engine);
    m_engine.setMainScreen(m_main, m_main);
    m_engine.setActiveScreen(ActiveFormMessages(), m_main);
    create<TfrmCommunication>(ScreenId::Communication);
    create<TfrmYearCost>(ScreenId::YearCost);
    create<TfrmYearCarbon>(ScreenId::YearCarbon);
    QApplication::setWindowIcon(m_main->windowIcon());
    create<TfrmPowerNow>(ScreenId::PowerNow);
    create<TfrmEnergy>(ScreenId::Energy);
    create<TfrmTemperature>(ScreenId::Temperature);
    create<TfrmDayCost>(ScreenId::DayCost);
    create<TfrmWeekCost>(ScreenId::WeekCost);
    create<TfrmMonthCost>(ScreenId::MonthCost);
    create<TfrmDayCarbon>(ScreenId::DayCarbon);
    create<TfrmWeekCarbon>(ScreenId::WeekCarbon);
    create<TfrmMonthCarbon>(ScreenId::MonthCarbon);
    create<TfrmSavingGuid>(ScreenId::SavingGuide);
    create<TfrmAccount>(ScreenId::Account);
    create<TfrmSystemBasic>(ScreenId::SystemBasic);
    create<TfrmTariff>(ScreenId::Tariff);
    create<TfrmSystemData>(ScreenId::SystemData);
    create<TfrmElectricity>(ScreenId::Electricity);
    create<TfrmAbout>(ScreenId::About);
    create<TfrmEnergySavingTips>(ScreenId::EnergySavingTips);
    create<TfrmLan>(ScreenId::Lan);
    create<TfrmGateway>(ScreenId::Gateway);
    create<TfrmMET>(ScreenId::MET);
    create<TfrmHourfactor>(ScreenId::Hourfactor);
    create<TfrmWebsite>(ScreenId::Website);
    create<TfrmGooglePowerMeter>(ScreenId::GooglePowerMeter);
}

KorvexShell::~KorvexShell()
{
    m_link.setConfigurationReceiver(nullptr);
    m_link.setCollectionReceiver(nullptr);
    m_engine.setMainScreen(nullptr, nullptr);
    m_engine.setActiveScreen(nullptr, nullptr);
    SetActiveForm(nullptr);
    // The other screens go before the main screen, which owns the shared menus.
    while (!m_screens.empty())
        m_screens.pop_back();
    RegisterSharedMenus(nullptr, nullptr, nullptr);
}

void KorvexShell::showMain()
{
    SwitchScreen(nullptr, ScreenId::Main);
}

} // namespace korvex
