#include "core/store/SingleValues.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include "core/store/StoreDatabase.h"
#include "core/store/TypeSpans.h"

namespace korvex {

namespace {

std::optional<double> ValueOf(StoreQuery& q)
{
    return q->executeStep() ? OptionalOf(q->getColumn(0)) : std::nullopt;
}

void BindMeter(StoreQuery& q, int index, const QString& meter)
{
    if (!meter.isEmpty())
        Bind(*q, index, meter);
}

// Sum of the column over the rows of the type at the newest time of that type.
std::optional<double> SumAtNewestOfType(TStoreTable table, const char* sql, const QString& gatewayId, qint32 type)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    const std::optional<TTypeSpan> span = TypeSpanOf(*store, table, gatewayId, type);
    if (!span)
        return std::nullopt;
    StoreQuery q = store->query(sql);
    Bind(*q, 1, gatewayId);
    q->bind(2, type);
    Bind(*q, 3, span->First);
    Bind(*q, 4, span->Last);
    return ValueOf(q);
}

// Figures over every meter's minute rows of a time range (?2 … ?3) of the gateway (?1),
// read along the key, meter by meter; the meters are found with one seek each. Through
// the time index each row cost a key lookup, a day of minutes ten times the time.
std::string OverEveryMetersMinutes(const char* figures)
{
    return std::string("WITH RECURSIVE Meters(Id) AS (SELECT min(ZQ52T_ID) FROM MinuteData WHERE ZQ52G_ID = ?1"
                       " UNION ALL SELECT (SELECT min(ZQ52T_ID) FROM MinuteData WHERE ZQ52G_ID = ?1"
                       " AND ZQ52T_ID > Meters.Id) FROM Meters WHERE Id IS NOT NULL) SELECT ")
           + figures
           + " FROM Meters JOIN MinuteData ON ZQ52G_ID = ?1 AND ZQ52T_ID = Meters.Id AND CollectTime BETWEEN ?2 AND ?3";
}

} // namespace

std::optional<double> LatestTypedPower(const QString& gatewayId, qint32 type)
{
    return Round3(SumAtNewestOfType(
        TStoreTable::MinuteData,
        "SELECT sum(Power) FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2 AND "
        "CollectTime ="
        " (SELECT max(CollectTime) FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2"
        " AND CollectTime BETWEEN ?3 AND ?4)",
        gatewayId, type));
}

std::optional<double> LatestMeterPower(const QString& gatewayId, const QString& meter)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q = store->query(
        meter.isEmpty() ? "SELECT sum(Power * Type) FROM MinuteData INDEXED BY MinuteData_Time"
                          " WHERE ZQ52G_ID = ?1 AND CollectTime ="
                          " (SELECT max(CollectTime) FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1)"
                        : "SELECT sum(Power) FROM MinuteData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime ="
                          " (SELECT max(CollectTime) FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1)");
    Bind(*q, 1, gatewayId);
    BindMeter(q, 2, meter);
    return Round3(ValueOf(q));
}

std::optional<double> LatestTemperature(const QString& gatewayId, const QString& meter)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q = store->query(
        meter.isEmpty()
            ? "SELECT Temperature FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1 AND CollectTime ="
              " (SELECT max(CollectTime) FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1) LIMIT 1"
            : "SELECT Temperature FROM MinuteData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime ="
              " (SELECT max(CollectTime) FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1) LIMIT 1");
    Bind(*q, 1, gatewayId);
    BindMeter(q, 2, meter);
    return Round2(ValueOf(q));
}

TTemperatureRange DayTemperatureRange(const QString& gatewayId, const QDateTime& date)
{
    static const std::string sql = OverEveryMetersMinutes("max(Temperature), min(Temperature)");
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q = store->query(sql);
    const QDateTime day = StartOf(TStoreTable::DayData, date);
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, DateTimeToText(day));
    Bind(*q, 3, DateTimeToText(EndOf(TStoreTable::DayData, day)));
    TTemperatureRange range;
    if (q->executeStep()) {
        range.Highest = OptionalOf(q->getColumn(0));
        range.Lowest = OptionalOf(q->getColumn(1));
    }
    return range;
}

std::optional<double> TodayAverageTemperature(const QString& gatewayId, const QString& meter)
{
    static const std::string everyMeter = OverEveryMetersMinutes("avg(Temperature)");
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q =
        store->query(meter.isEmpty() ? everyMeter
                                     : "SELECT avg(Temperature) FROM MinuteData"
                                       " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?4 AND CollectTime BETWEEN ?2 AND ?3");
    const QDateTime now = Now();
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, now.toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
    Bind(*q, 3, DateTimeToText(now));
    BindMeter(q, 4, meter);
    return Round2(ValueOf(q));
}

std::optional<double> LatestDayEnergy(const QString& gatewayId, qint32 type)
{
    return Round3(SumAtNewestOfType(
        TStoreTable::DayData,
        "SELECT sum(Energy) FROM DayData INDEXED BY DayData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2 AND CollectTime ="
        " (SELECT max(CollectTime) FROM DayData INDEXED BY DayData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2"
        " AND CollectTime BETWEEN ?3 AND ?4)",
        gatewayId, type));
}

std::optional<double> AverageDailyEnergy(const QString& gatewayId, qint32 type)
{
    // Per day: with two meters of the type, an average per row would halve the day.
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q = store->query("SELECT avg(DayEnergy) FROM (SELECT sum(Energy) AS DayEnergy FROM DayData"
                                " INDEXED BY DayData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2"
                                " AND CollectTime BETWEEN ?3 AND ?4 GROUP BY CollectTime)");
    const QDateTime today = Now();
    Bind(*q, 1, gatewayId);
    q->bind(2, type);
    Bind(*q, 3, PeriodStartText(TStoreTable::MonthData, today.addDays(-31)));
    Bind(*q, 4, PeriodStartText(TStoreTable::DayData, today.addDays(-1)));
    return Round3(ValueOf(q));
}

namespace {

std::optional<QDateTime> NewestHourOf(const QString& gatewayId, const QString& meter)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q = store->query(
        meter.isEmpty() ? "SELECT max(CollectTime) FROM HourData INDEXED BY HourData_Time WHERE ZQ52G_ID = ?1"
                        : "SELECT max(CollectTime) FROM HourData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2");
    Bind(*q, 1, gatewayId);
    BindMeter(q, 2, meter);
    const QString newest = q->executeStep() ? TextOf(q->getColumn(0)) : QString();
    if (newest.isEmpty())
        return std::nullopt;
    QDateTime hour = TextToDateTime(newest);
    hour.setTime(QTime(hour.time().hour(), 0));
    return hour;
}

} // namespace

std::optional<QDateTime> NewestHour(const QString& gatewayId)
{
    return NewestHourOf(gatewayId, QString());
}

QDateTime LatestHour(const QString& gatewayId, const QString& meter)
{
    return NewestHourOf(gatewayId, meter).value_or(Now());
}

QString TemperatureUnitSetting()
{
    return settings::TemperatureUnit().read();
}

double CelsiusToFahrenheit(double celsius)
{
    return celsius * 1.8 + 32;
}

} // namespace korvex
