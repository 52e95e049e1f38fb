#include "core/insights/AlertChecks.h"
#include "core/common/Calendar.h"
#include "core/common/Logging.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include "core/insights/AlertRules.h"
#include "core/store/DayFigures.h"
#include "core/store/PeriodQueries.h"
#include <QHash>
#include <cmath>

namespace korvex {

namespace {

// A night counts when half its minutes know their power.
constexpr int NightKnownMinutes = NightEndHour * 60 / 2;

QString DayText(const QDateTime& day)
{
    return DateTimeToText(day);
}

QDateTime DayOf(const QString& time)
{
    const QDateTime t = TextToDateTime(time);
    return TextToDateTime(PeriodStartText(TStoreTable::DayData, t));
}

QString MeterName(const QString& gatewayId, int meter)
{
    return QStringLiteral("Meter %1 (%2)").arg(meter).arg(settings::MetDescription(gatewayId, meter).read());
}

QString Watts(double kw)
{
    return QString::number(std::round(kw * 1000.0), 'f', 0) + QStringLiteral(" W");
}

QString PercentAbove(double value, double usual)
{
    return usual > 0 ? QString::number(std::round((value / usual - 1.0) * 100.0), 'f', 0) + QStringLiteral(" % above")
                     : QStringLiteral("above");
}

std::optional<TFoundAlert> AlwaysOnAlert(const QString& gatewayId, int meter, const QDateTime& day, double abovePercent)
{
    const QString m = QString::number(meter);
    QHash<QString, std::optional<double>> nights;
    for (const TBaseLoadDay& d :
         StoredBaseLoadDays(gatewayId, m, DayText(day.addDays(-(BaseLoadNights + 1))), DayText(day))) {
        if (d.NightBase && d.NightMinutes >= NightKnownMinutes)
            nights.insert(d.Day, d.NightBase);
    }
    std::vector<std::optional<double>> newestFirst;
    for (int back = 0; back <= BaseLoadNights + 1; ++back)
        newestFirst.push_back(nights.value(DayText(day.addDays(-back))));
    const TBaseLoadCheck check = CheckBaseLoad(newestFirst, abovePercent);
    if (!check.Raised)
        return std::nullopt;
    return TFoundAlert{QStringLiteral("always-on"), QStringLiteral("always_on_high"), meter, DayText(day),
                       QStringLiteral("%1: last night's always-on load was %2, %3 its usual %4 (the median of the "
                                      "nights before).")
                           .arg(MeterName(gatewayId, meter), Watts(*check.LastNight),
                                PercentAbove(*check.LastNight, *check.Median), Watts(*check.Median))};
}

// The meter's energy of the day's hours before `hour`, when every one of them is known.
std::optional<double> EnergyToHour(const QString& gatewayId, const QString& meter, const QDateTime& day, int hour)
{
    double sum = 0.0;
    int known = 0;
    for (const TCollectData& row :
         PeriodRows(TStoreTable::HourData, gatewayId, meter, day, day.addSecs(3600LL * (hour - 1)))) {
        if (row.Energy && std::isfinite(*row.Energy)) {
            sum += *row.Energy;
            ++known;
        }
    }
    return known == hour ? std::optional(sum) : std::nullopt;
}

std::optional<TFoundAlert> DayEnergyAlert(const QString& gatewayId, int meter, const QDateTime& day,
                                          const TAlertSettings& settings)
{
    const QString m = QString::number(meter);
    std::vector<std::optional<double>> weekdays;
    for (int w = 1; w <= SameWeekdays; ++w)
        weekdays.push_back(EnergyToHour(gatewayId, m, day.addDays(-7 * w), settings.DayEnergyHour));
    const TDayEnergyCheck check = CheckDayEnergy(EnergyToHour(gatewayId, m, day, settings.DayEnergyHour), weekdays,
                                                 settings.DayEnergyAbovePercent);
    if (!check.Raised)
        return std::nullopt;
    return TFoundAlert{QStringLiteral("day-energy"), QStringLiteral("day_energy_high"), meter, DayText(day),
                       QStringLiteral("%1: %2 kWh used today by %3:00, %4 the %5 kWh of a usual %6.")
                           .arg(MeterName(gatewayId, meter), QString::number(*check.Today, 'f', 1))
                           .arg(settings.DayEnergyHour)
                           .arg(PercentAbove(*check.Today, *check.Average), QString::number(*check.Average, 'f', 1),
                                DayNames[static_cast<std::size_t>(day.date().dayOfWeek() % 7)])};
}

template <typename T>
T Checked(const Setting<T>& setting, T low, T high, bool& ok)
{
    const T value = setting.read();
    if (value >= low && value <= high)
        return value;
    WriteExceptionLogOnce(QStringLiteral("alert ") + setting.key(),
                          QStringLiteral("SystemBasic.ini [Alerts] %1: %2 is out of range (%3 to %4); the alert is off")
                              .arg(setting.key())
                              .arg(value)
                              .arg(low)
                              .arg(high));
    ok = false;
    return value;
}

} // namespace

TAlertSettings ReadAlertSettings()
{
    TAlertSettings s;
    bool ok = true;
    s.AlwaysOn = settings::AlwaysOnAlert().read();
    s.AlwaysOnAbovePercent = Checked(settings::AlwaysOnAbovePercent(), 0.0, AlertMostPercent, ok);
    s.AlwaysOn = s.AlwaysOn && ok;
    ok = true;
    s.DayEnergy = settings::DayEnergyAlert().read();
    s.DayEnergyAbovePercent = Checked(settings::DayEnergyAbovePercent(), 0.0, AlertMostPercent, ok);
    s.DayEnergyHour = Checked(settings::DayEnergyHour(), 1, 23, ok);
    s.DayEnergy = s.DayEnergy && ok;
    ok = true;
    s.NoData = settings::NoDataAlert().read();
    s.NoDataMinutes = Checked(settings::NoDataMinutes(), 5, 7 * 24 * 60, ok);
    s.NoData = s.NoData && ok;
    return s;
}

QList<TFoundAlert> DayAlerts(const QString& gatewayId, const TAlertSettings& settings)
{
    QList<TFoundAlert> found;
    const int meters = MeterCount(gatewayId);
    for (int n = 1; n <= meters; ++n) {
        if (MeterElectricType(gatewayId, n) != 1)
            continue;
        const QString newest = LatestRow(TStoreTable::MinuteData, gatewayId, QString::number(n)).CollectTime;
        if (newest.isEmpty())
            continue;
        const QDateTime day = DayOf(newest);
        const int minuteOfDay = int(day.secsTo(TextToDateTime(newest)) / 60);
        if (settings.AlwaysOn && minuteOfDay >= NightEndHour * 60 - 1) {
            if (std::optional<TFoundAlert> a = AlwaysOnAlert(gatewayId, n, day, settings.AlwaysOnAbovePercent))
                found.append(*a);
        }
        if (settings.DayEnergy && minuteOfDay >= settings.DayEnergyHour * 60 - 1) {
            if (std::optional<TFoundAlert> a = DayEnergyAlert(gatewayId, n, day, settings))
                found.append(*a);
        }
    }
    return found;
}

std::optional<TFoundAlert> NoDataAlert(const QString& gatewayId, const TAlertSettings& settings, const QDateTime& now)
{
    if (!settings.NoData)
        return std::nullopt;
    const QString newest = LatestRow(TStoreTable::MinuteData, gatewayId, QString()).CollectTime;
    if (newest.isEmpty() || !NoDataFor(TextToDateTime(newest), now, settings.NoDataMinutes))
        return std::nullopt;
    return TFoundAlert{QStringLiteral("no-data"), QStringLiteral("no_data"), 0, newest,
                       QStringLiteral("No data from gateway %1 for %2 minutes: the newest is of %3.")
                           .arg(gatewayId)
                           .arg(settings.NoDataMinutes)
                           .arg(newest.left(16))};
}

} // namespace korvex
