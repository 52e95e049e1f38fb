#include "ui/screen/ScreenChrome.h"
#include <algorithm>
#include <stdexcept>

namespace korvex {

namespace {

using enum ScreenId;

constexpr ScreenChrome kScreens[] = {
    {Main, u"frmMain", {}, {}, {}, {}, ButtonBar::None},
    {Communication, u"frmCommunication", u"lblCommunication", u"CommunicationStatus", u"Communication",
     u"Communication", ButtonBar::Device, u"NetWork"},
    {YearCost, u"frmYearCost", u"lblCostOfYear", u"DayCostForm", u"CostOfYear", u"Cost of year", ButtonBar::Views},
    {YearCarbon, u"frmYearCarbon", u"lblCarbonFootprint", u"DayCarbonForm", u"CarbonFootprint", u"Carbon footprint",
     ButtonBar::Views},
    {PowerNow, u"frmPowerNow", u"lblPowerNow", u"PowerNowForm", u"PowerNowHeader", u"POWER NOW", ButtonBar::Views},
    {Energy, u"frmEnergy", u"lblEnergyNow1", u"EnergyNowForm", u"EnergyNow1", u"Energy Now", ButtonBar::Views},
    {Temperature, u"frmTemperature", u"lblTemperature", u"TemperatureForm", u"Temperature", u"Temperature",
     ButtonBar::Views},
    {DayCost, u"frmDayCost", u"lblCostOfDay", u"DayCostForm", u"CostOfDay", u"Cost of day", ButtonBar::Views},
    {WeekCost, u"frmWeekCost", u"lblCostOfWeek", u"DayCostForm", u"CostOfWeek", u"Cost of week", ButtonBar::Views},
    {MonthCost, u"frmMonthCost", u"lblCostOfMonth", u"DayCostForm", u"CostOfMonth", u"Cost of month", ButtonBar::Views},
    {DayCarbon, u"frmDayCarbon", u"lblCarbonFootprint", u"DayCarbonForm", u"CarbonFootprint", u"Carbon footprint",
     ButtonBar::Views},
    {WeekCarbon, u"frmWeekCarbon", u"lblCarbonFootPrint", u"DayCarbonForm", u"CarbonFootprint", u"Carbon footprint",
     ButtonBar::Views},
    {MonthCarbon, u"frmMonthCarbon", u"lblCarbonFootprint", u"DayCarbonForm", u"CarbonFootprint", u"Carbon footprint",
     ButtonBar::Views},
    {SavingGuide, u"frmSavingGuid", u"lblSavingGuide", u"SavingGuideForm", u"SavingGuide", u"SAVING GUIDE",
     ButtonBar::Views},
    {Account, u"frmAccount", u"lblAccount", u"AccountForm", u"Account", u"Account", ButtonBar::Settings},
    {SystemBasic,
     u"frmSystemBasic",
     u"lblBasicSetting",
     u"SystemBasic",
     u"BasicSetting",
     u"Basic setting",
     ButtonBar::Settings,
     {},
     u"Home"},
    {Tariff,
     u"frmTariff",
     u"lblTariffSetting",
     u"SystemTariff",
     u"TariffSetting",
     u"Tariff setting",
     ButtonBar::Settings,
     {},
     u"Home"},
    {SystemData, u"frmSystemData", u"lblData", u"SystemData", u"Data", u"Data", ButtonBar::Settings, {}, u"Home"},
    {Electricity, u"frmElectricity", u"lblElectricity", u"ElectricityForm", u"Electricity", u"Electricity",
     ButtonBar::Settings, u"SystemData", u"Home"},
    {Lan, u"frmLan", u"lblLan", u"Lan", u"Lan", u"LAN", ButtonBar::Device, u"NetWork"},
    {Gateway, u"frmGateway", u"lblGateway", u"Gateway", u"Gateway", u"Gateway", ButtonBar::Device, u"NetWork"},
    {MET, u"frmMET", u"lblMET", u"MET", u"MET", u"MET", ButtonBar::Device, u"NetWork"},
    {Hourfactor, u"frmHourfactor", u"lblHourfactor", u"Hourfactor", u"Hourfactor", u"Hour Factor", ButtonBar::Device,
     u"NetWork"},
    {Website, u"frmWebsite", u"lblWebsite", u"Website", u"Website", u"Website", ButtonBar::Device, u"NetWork"},
    {GooglePowerMeter, u"frmGooglePowerMeter", u"lblGooglePowermeter", u"GooglePowermeter", u"GooglePowermeter",
     u"Google PowerMeter", ButtonBar::Device, u"NetWork"},
    {Bill, u"frmBill", u"lblBill", u"BillForm", u"Bill", u"Bill", ButtonBar::Views, u"DayCostForm"},
};

constexpr BarButton kViewsBar[] = {
    {u"btnPower", u"BarPower.png", u"power", u"power now", PowerNow},
    {u"btnTemp", u"BarTemp.png", u"temperature", u"temperature", Temperature},
    {u"btnCost", u"BarCost.png", u"cost", u"cost", DayCost},
    {u"btnBill", u"BarBill.png", u"bill", u"bill", Bill},
    {u"btnCarbon", u"BarCarbon.png", u"carbon", u"carbon", DayCarbon},
    {u"btnGuide", u"BarGuide.png", u"guide", u"guide", SavingGuide},
};

constexpr BarButton kSettingsBar[] = {
    {u"btnAccount", u"BarAccount.png", u"Account", u"Account", Account},
    {u"btnBasic", u"BarBasic.png", u"Basic", u"Basic", SystemBasic},
    {u"btnTariff", u"BarTariff.png", u"Tariff", u"Tariff", Tariff},
    {u"btnData", u"BarData.png", u"Data", u"Data", SystemData},
    {u"btnElectricity", u"BarElectricity.png", u"Electricity", u"Electricity", Electricity},
};

constexpr BarButton kDeviceBar[] = {
    {u"btnLan", u"BarLan.png", u"lan", u"lan", Lan},
    {u"btnGateway", u"BarGateway.png", u"gateway", u"gateway", Gateway},
    {u"btnMET", u"BarMET.png", u"MET", u"MET", MET},
    {u"btnHourFactor", u"BarHourFactor.png", u"HourFactor", u"hour factor", Hourfactor},
    {u"btnWebsite", u"BarWebsite.png", u"Website", u"website", Website},
    // The PowerMeter service is gone; its screen exists but cannot be reached.
    {u"btnGooglePowerMeter",
     u"BarGooglePowerMeter.png",
     u"GooglePowermeter",
     u"google powermeter",
     GooglePowerMeter,
     {},
     true},
};

} // namespace

const ScreenChrome& ChromeOf(ScreenId id)
{
    const auto* row = std::ranges::find(kScreens, id, &ScreenChrome::id);
    if (row == std::end(kScreens))
        throw std::logic_error("a pop-up has no screen chrome");
    return *row;
}

std::span<const BarButton> BarButtons(ButtonBar bar)
{
    switch (bar) {
    case ButtonBar::Views:
        return kViewsBar;
    case ButtonBar::Settings:
        return kSettingsBar;
    case ButtonBar::Device:
        return kDeviceBar;
    case ButtonBar::None:
        break;
    }
    return {};
}

} // namespace korvex
