#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace korvex {

// The alerts' rules (AlertRules.h) over what the gateway's database holds, as the
// settings ([Alerts] of SystemBasic.ini) switch them on.
struct TAlertSettings {
    bool AlwaysOn = false;
    double AlwaysOnAbovePercent = 50;
    bool DayEnergy = false;
    double DayEnergyAbovePercent = 50;
    int DayEnergyHour = 18; // 1 to 23: today's energy is compared once the data reach it
    bool NoData = false;
    int NoDataMinutes = 60;
    bool any() const { return AlwaysOn || DayEnergy || NoData; }
};
// The highest threshold in per cent a rise is checked against.
inline constexpr double AlertMostPercent = 10000.0;
// A value out of its range (a hand-edited file) switches its alert off, with one
// exception-log line, rather than raise it on a threshold nobody chose.
TAlertSettings ReadAlertSettings();

// An alert the checks found, before it is recorded.
struct TFoundAlert {
    QString Rule;      // "always-on", "day-energy", "no-data"
    QString EventType; // the MQTT event's: "always_on_high", "day_energy_high", "no_data"
    int Meter = 0;     // 0 for the gateway
    QString Key;       // the day it is about, or the newest minute before the break
    QString Text;
};

// The checks of each load meter whose time has come at the meter's newest minute: last
// night's always-on load once the night (to 06:00) is in, today's energy once the data
// reach the set hour. A check made again finds the same alert, with the same key.
QList<TFoundAlert> DayAlerts(const QString& gatewayId, const TAlertSettings& settings);
// No data from the gateway for the set time: its newest minute is that old at `now`.
std::optional<TFoundAlert> NoDataAlert(const QString& gatewayId, const TAlertSettings& settings, const QDateTime& now);

} // namespace korvex
