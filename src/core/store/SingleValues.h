#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

namespace korvex {

// Single figures of the views; nothing when there is nothing to read, or when every
// value they are made of is unknown (sums and averages skip the unknown ones).

// Sum of Power of the minute rows of the type at the newest
// minute of that type.
std::optional<double> LatestTypedPower(const QString& gatewayId, qint32 type);
// Power at the gateway's newest minute: the meter's when given (nothing for a meter
// without a row at that minute), else net over all meters (Σ Power × Type).
std::optional<double> LatestMeterPower(const QString& gatewayId, const QString& meter);
// Temperature of the first minute row at the gateway's newest minute (of the meter when given).
std::optional<double> LatestTemperature(const QString& gatewayId, const QString& meter);

struct TTemperatureRange {
    std::optional<double> Highest;
    std::optional<double> Lowest;
};
// Over the gateway's minute rows of the date; not rounded.
TTemperatureRange DayTemperatureRange(const QString& gatewayId, const QDateTime& date);
// Average of the minute rows from today 00:00:00 to now.
std::optional<double> TodayAverageTemperature(const QString& gatewayId, const QString& meter);
// Sum of Energy of the day rows of the type at the newest day of that type.
std::optional<double> LatestDayEnergy(const QString& gatewayId, qint32 type);
// The mean of the per-day sums of Energy of the type, from the first of the month that
// holds the day 31 days ago to yesterday; a day whose energy is unknown is left out.
std::optional<double> AverageDailyEnergy(const QString& gatewayId, qint32 type);
// The newest hour row's time over all meters, on its whole hour; nothing when there is none.
std::optional<QDateTime> NewestHour(const QString& gatewayId);
// The newest hour row's time (of the meter when given); now when there is none.
QDateTime LatestHour(const QString& gatewayId, const QString& meter);

// SystemBasic.ini [Gateway] TemperatureUnit, "C" by default.
QString TemperatureUnitSetting();
double CelsiusToFahrenheit(double celsius);

} // namespace korvex
