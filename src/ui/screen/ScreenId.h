#pragma once

namespace korvex {

// Every screen of the program, in the order they are created at start-up.
enum class ScreenId {
    Main,
    Communication,
    YearCost,
    YearCarbon,
    PowerNow,
    Energy,
    Temperature,
    DayCost,
    WeekCost,
    MonthCost,
    DayCarbon,
    WeekCarbon,
    MonthCarbon,
    SavingGuide,
    Account,
    SystemBasic,
    Tariff,
    SystemData,
    Electricity,
    About,
    EnergySavingTips,
    Lan,
    Gateway,
    MET,
    Hourfactor,
    Website,
    GooglePowerMeter,
    Bill,
};
inline constexpr int kScreenCount = int(ScreenId::Bill) + 1;

// The three pop-up menus belong to the main screen and every screen opens them.
enum class SharedMenu { Collect, System, Help };
inline constexpr int kSharedMenuCount = 3;

} // namespace korvex
