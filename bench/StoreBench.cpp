// Store speed and size, each figure beside the store's own statements run in plain C
// against libsqlite3 in the same run (RawSqlite.h), and the ratio printed at the end:
//  - one collection run of a day of 30-second samples for 8 meters through the store,
//    against the store's insert of the same rows, prepared once, in one transaction,
//    and with the forwarder's outbox taking every row of the commit;
//  - every chart query on 1-, 3- and 5-year databases of 3 meters, against the
//    statements the store runs for it (a span lookup and the bounded SELECT where the
//    store runs both; checked against the store's before the timing), and for the
//    temperature panel's figures against the best plan, one statement per meter;
//  - the file size per meter-year;
//  - the migration of a file of the first layout.
#include "HistoryDatabases.h"
#include "RawSqlite.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/Environment.h"
#include "core/forward/Forwarder.h"
#include "core/forward/Outbox.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/Ingestion.h"
#include "core/store/PeriodQueries.h"
#include "core/store/RollUp.h"
#include "core/store/SecondsPages.h"
#include "core/store/SingleValues.h"
#include "core/store/StoreDatabase.h"
#include "core/store/StoreMigration.h"
#include "core/tariff/TariffRules.h"
#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>

using namespace korvex;
using namespace korvex::bench;

namespace {

// --- the chart queries ---------------------------------------------------------------

QDateTime Middle(const QDateTime& end)
{
    return DataStart.addSecs(DataStart.secsTo(end) / 2 + 7);
}

QDateTime YesterdayStart(const QDateTime& end)
{
    return QDateTime(end.date().addDays(-1), QTime(0, 0), Qt::UTC);
}

QDateTime MonthStart(const QDateTime& end)
{
    return QDateTime(QDate(end.date().year(), end.date().month(), 1), QTime(0, 0), Qt::UTC);
}

QDateTime MonthLastDay(const QDateTime& end)
{
    return QDateTime(QDate(end.date().year(), end.date().month(), end.date().daysInMonth()), QTime(0, 0), Qt::UTC);
}

const QString M1 = QStringLiteral("1");

// What the raw statements bind, as bytes made before the timing: the history's
// gateway and the times the store's operations work out from its end and the clock.
struct RawTexts {
    explicit RawTexts(int years)
    {
        const QDateTime end = Latest(years);
        const auto text = [](const QDateTime& t, const char* format) {
            return Utf8(t.toString(QLatin1StringView(format)));
        };
        gateway = Utf8(HistoryGateway(years));
        yesterday = Text(YesterdayStart(end));
        yesterdayLastHour = Text(YesterdayStart(end).addSecs(23 * 3600));
        monthStart = Text(MonthStart(end));
        monthLastDay = Text(MonthLastDay(end));
        hourBeforeStart = text(end.addSecs(-3600), "yyyy-MM-dd hh:00:00");
        hourBeforeLastMinute = text(end.addSecs(-3600), "yyyy-MM-dd hh:59:00");
        middle = Text(Middle(end));
        dayBeforeStart = text(end.addDays(-1), "yyyy-MM-dd 00:00:00");
        dayBeforeEnd = text(end.addDays(-1), "yyyy-MM-dd 23:59:59");
        todayStart = text(Now(), "yyyy-MM-dd 00:00:00");
        now = Text(Now());
        averageFrom = text(Now().addDays(-31), "yyyy-MM-01 00:00:00");
        averageTo = text(Now().addDays(-1), "yyyy-MM-dd 00:00:00");
    }
    std::string gateway, meter = "1";
    std::string yesterday, yesterdayLastHour, monthStart, monthLastDay, hourBeforeStart, hourBeforeLastMinute, middle,
        dayBeforeStart, dayBeforeEnd, todayStart, now, averageFrom, averageTo;
    // What a span lookup read, kept as the store keeps it once the lookup is reset.
    std::string spanFirst, spanLast;
};

using RawRun = std::function<double(RawDb& db, RawTexts& t)>;

// One chart query: the store's operation at a history's end, and the statements it
// runs, in plain C; a better plan where there is one (the meters named).
struct ChartQuery {
    const char* name;
    std::function<size_t(const QString& gatewayId, const QDateTime& end)> store;
    RawRun raw;
    RawRun best = nullptr;
};

sqlite3_stmt* Bound(RawDb& db, const char* sql, const std::string& a)
{
    sqlite3_stmt* q = db.statement(sql);
    BindText(q, 1, a);
    return q;
}

// The store's span lookup: false when the gateway has no row of the type in the table.
bool RawSpan(RawDb& db, RawTexts& t, const char* table, int type)
{
    sqlite3_stmt* q =
        db.statement("SELECT First, Last FROM TypeSpans WHERE TableName = ?1 AND ZQ52G_ID = ?2 AND Type = ?3");
    sqlite3_bind_text(q, 1, table, -1, SQLITE_STATIC);
    BindText(q, 2, t.gateway);
    sqlite3_bind_int(q, 3, type);
    const bool found = sqlite3_step(q) == SQLITE_ROW;
    if (found) {
        t.spanFirst.assign(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), sqlite3_column_bytes(q, 0));
        t.spanLast.assign(reinterpret_cast<const char*>(sqlite3_column_text(q, 1)), sqlite3_column_bytes(q, 1));
    }
    sqlite3_reset(q);
    return found;
}

// The span lookup, then the statement bound on the gateway, the type and the span.
double RawInSpan(RawDb& db, RawTexts& t, const char* table, int type, const char* sql)
{
    if (!RawSpan(db, t, table, type))
        return 0;
    sqlite3_stmt* q = Bound(db, sql, t.gateway);
    sqlite3_bind_int(q, 2, type);
    BindText(q, 3, t.spanFirst);
    BindText(q, 4, t.spanLast);
    return StepAll(q);
}

// Gateway, then from and to, then the meter.
double RawRange(RawDb& db, const RawTexts& t, const char* sql, const std::string& from, const std::string& to,
                bool meter)
{
    sqlite3_stmt* q = Bound(db, sql, t.gateway);
    BindText(q, 2, from);
    BindText(q, 3, to);
    if (meter)
        BindText(q, 4, t.meter);
    return StepAll(q);
}

// Gateway, type, from and to.
double RawTypedRange(RawDb& db, const RawTexts& t, const char* sql, int type, const std::string& from,
                     const std::string& to)
{
    sqlite3_stmt* q = Bound(db, sql, t.gateway);
    sqlite3_bind_int(q, 2, type);
    BindText(q, 3, from);
    BindText(q, 4, to);
    return StepAll(q);
}

// A seconds page by type before t, as the store picks its statement from the span.
double RawTypedPageBefore(RawDb& db, RawTexts& t, int type)
{
    if (!RawSpan(db, t, "SecondData", type))
        return 0;
    const bool fromSpan = t.spanLast < t.middle;
    sqlite3_stmt* q = Bound(db,
                            fromSpan ? "SELECT CollectTime, sum(Power), sum(Energy), avg(Temperature), sum(Cost)"
                                       " FROM SecondData INDEXED BY SecondData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2"
                                       " AND CollectTime <= ?3 AND CollectTime >= ?4"
                                       " GROUP BY CollectTime ORDER BY CollectTime DESC LIMIT 60"
                                     : "SELECT CollectTime, sum(Power), sum(Energy), avg(Temperature), sum(Cost)"
                                       " FROM SecondData INDEXED BY SecondData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2"
                                       " AND CollectTime < ?3 AND CollectTime >= ?4"
                                       " GROUP BY CollectTime ORDER BY CollectTime DESC LIMIT 60",
                            t.gateway);
    sqlite3_bind_int(q, 2, type);
    BindText(q, 3, fromSpan ? t.spanLast : t.middle);
    BindText(q, 4, t.spanFirst);
    return StepAll(q);
}

// The best plan for a figure over every meter's minutes of a range: one statement
// along the key per meter, the meters named.
double BestPerMeter(RawDb& db, RawTexts& t, const char* sql, const std::string& from, const std::string& to)
{
    double total = 0;
    for (const char* meter : {"1", "2", "3"}) {
        sqlite3_stmt* q = Bound(db, sql, t.gateway);
        sqlite3_bind_text(q, 2, meter, -1, SQLITE_STATIC);
        BindText(q, 3, from);
        BindText(q, 4, to);
        total += StepAll(q);
    }
    return total;
}

#define NET "sum(Power * Type), sum(Energy * Type), avg(Temperature), sum(Cost * Type)"
#define TYPED "SELECT CollectTime, sum(Power), sum(Energy), avg(Temperature), sum(Cost)"
#define WEIGHED "SELECT ZQ52G_ID, ZQ52T_ID, CollectTime, Power, 0, Energy * Type, Temperature, Cost, Type"
#define EVERY_METER                                                                                                    \
    "WITH RECURSIVE Meters(Id) AS (SELECT min(ZQ52T_ID) FROM MinuteData WHERE ZQ52G_ID = ?1"                           \
    " UNION ALL SELECT (SELECT min(ZQ52T_ID) FROM MinuteData WHERE ZQ52G_ID = ?1"                                      \
    " AND ZQ52T_ID > Meters.Id) FROM Meters WHERE Id IS NOT NULL) SELECT "
#define OF_EVERY_METER                                                                                                 \
    " FROM Meters JOIN MinuteData ON ZQ52G_ID = ?1 AND ZQ52T_ID = Meters.Id AND CollectTime BETWEEN ?2 AND ?3"

const std::vector<ChartQuery>& ChartQueries()
{
    using D = QDateTime;
    using R = RawDb;
    using T = RawTexts;
    static const std::vector<ChartQuery> queries = {
        {"LatestRow/meter",
         [](const QString& g, const D&) { return size_t(LatestRow(TStoreTable::MinuteData, g, M1).Power > 0); },
         [](R& db, T& t) {
             sqlite3_stmt* q = Bound(db,
                                     "SELECT ZQ52G_ID, ZQ52T_ID, CollectTime, Power, SumEnergy, Energy, Temperature,"
                                     " Cost, Type FROM MinuteData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2"
                                     " ORDER BY CollectTime DESC LIMIT 1",
                                     t.gateway);
             BindText(q, 2, t.meter);
             return StepAll(q);
         }},
        {"LatestRow/all",
         [](const QString& g, const D&) { return size_t(LatestRow(TStoreTable::MinuteData, g, QString()).Power > 0); },
         [](R& db, T& t) {
             return StepAll(Bound(db,
                                  "SELECT CollectTime, " NET " FROM MinuteData INDEXED BY MinuteData_Time"
                                  " WHERE ZQ52G_ID = ?1 AND CollectTime = (SELECT max(CollectTime) FROM MinuteData"
                                  " INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1) GROUP BY CollectTime",
                                  t.gateway));
         }},
        {"LatestTypedTotals/day",
         [](const QString& g, const D&) {
             TCollectData rec;
             LatestTypedTotals(TStoreTable::DayData, g, 1, rec);
             return size_t(rec.Energy > 0);
         },
         [](R& db, T& t) {
             return RawInSpan(db, t, "DayData", 1,
                              TYPED " FROM DayData INDEXED BY DayData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2 AND"
                                    " CollectTime = (SELECT max(CollectTime) FROM DayData INDEXED BY DayData_Time"
                                    " WHERE ZQ52G_ID = ?1 AND Type = ?2 AND CollectTime BETWEEN ?3 AND ?4)"
                                    " GROUP BY CollectTime");
         }},
        {"PeriodRows/day-of-hours/meter",
         [](const QString& g, const D& e) {
             return size_t(
                 PeriodRows(TStoreTable::HourData, g, M1, YesterdayStart(e), YesterdayStart(e).addSecs(23 * 3600))
                     .size());
         },
         [](R& db, T& t) {
             return RawRange(db, t,
                             "SELECT ZQ52G_ID, ZQ52T_ID, CollectTime, Power, SumEnergy, Energy, Temperature, Cost,"
                             " Type FROM HourData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?4 AND CollectTime BETWEEN ?2"
                             " AND ?3 ORDER BY CollectTime",
                             t.yesterday, t.yesterdayLastHour, true);
         }},
        {"PeriodRows/day-of-hours/all",
         [](const QString& g, const D& e) {
             return size_t(PeriodRows(TStoreTable::HourData, g, QString(), YesterdayStart(e),
                                      YesterdayStart(e).addSecs(23 * 3600))
                               .size());
         },
         [](R& db, T& t) {
             return RawRange(db, t,
                             "SELECT CollectTime, " NET " FROM HourData INDEXED BY HourData_Time WHERE ZQ52G_ID = ?1"
                             " AND CollectTime BETWEEN ?2 AND ?3 GROUP BY CollectTime ORDER BY CollectTime",
                             t.yesterday, t.yesterdayLastHour, false);
         }},
        {"PeriodRows/month-of-days/meter",
         [](const QString& g, const D& e) {
             return size_t(PeriodRows(TStoreTable::DayData, g, M1, MonthStart(e), MonthLastDay(e)).size());
         },
         [](R& db, T& t) {
             return RawRange(db, t,
                             WEIGHED " FROM DayData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?4 AND CollectTime BETWEEN ?2"
                                     " AND ?3 ORDER BY CollectTime",
                             t.monthStart, t.monthLastDay, true);
         }},
        {"TypedSums/month-of-days",
         [](const QString& g, const D& e) {
             return size_t(TypedSums(TStoreTable::DayData, g, 1, MonthStart(e), MonthLastDay(e)).size());
         },
         [](R& db, T& t) {
             return RawTypedRange(db, t,
                                  TYPED " FROM DayData INDEXED BY DayData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2"
                                        " AND CollectTime BETWEEN ?3 AND ?4 GROUP BY CollectTime ORDER BY CollectTime",
                                  1, t.monthStart, t.monthLastDay);
         }},
        {"TypedSums/hour-of-minutes",
         [](const QString& g, const D& e) { return size_t(TypedSums(g, -1, e.addSecs(-3600)).size()); },
         [](R& db, T& t) {
             return RawTypedRange(db, t,
                                  TYPED " FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2"
                                        " AND CollectTime BETWEEN ?3 AND ?4 GROUP BY CollectTime ORDER BY CollectTime",
                                  -1, t.hourBeforeStart, t.hourBeforeLastMinute);
         }},
        {"HourOfMinutes/meter",
         [](const QString& g, const D& e) { return size_t(HourOfMinutes(g, M1, e.addSecs(-3600)).size()); },
         [](R& db, T& t) {
             return RawRange(db, t,
                             WEIGHED " FROM MinuteData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?4 AND CollectTime"
                                     " BETWEEN ?2 AND ?3 ORDER BY CollectTime",
                             t.hourBeforeStart, t.hourBeforeLastMinute, true);
         }},
        {"HourOfMinutes/all",
         [](const QString& g, const D& e) { return size_t(HourOfMinutes(g, QString(), e.addSecs(-3600)).size()); },
         [](R& db, T& t) {
             return RawRange(db, t,
                             "SELECT CollectTime, " NET " FROM MinuteData INDEXED BY MinuteData_Time"
                             " WHERE ZQ52G_ID = ?1 AND CollectTime BETWEEN ?2 AND ?3 GROUP BY CollectTime"
                             " ORDER BY CollectTime",
                             t.hourBeforeStart, t.hourBeforeLastMinute, false);
         }},
        {"SecondsPage/meter/before",
         [](const QString& g, const D& e) {
             return size_t(SecondsPage(g, M1, Middle(e), TPageDirection::Before).size());
         },
         [](R& db, T& t) {
             sqlite3_stmt* q = Bound(db,
                                     WEIGHED " FROM SecondData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2"
                                             " AND CollectTime < ?3 ORDER BY CollectTime DESC LIMIT 60",
                                     t.gateway);
             BindText(q, 2, t.meter);
             BindText(q, 3, t.middle);
             return StepAll(q);
         }},
        {"SecondsPage/meter/after",
         [](const QString& g, const D& e) {
             return size_t(SecondsPage(g, M1, Middle(e), TPageDirection::After).size());
         },
         [](R& db, T& t) {
             sqlite3_stmt* q = Bound(db,
                                     WEIGHED " FROM SecondData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2"
                                             " AND CollectTime >= ?3 ORDER BY CollectTime LIMIT 60",
                                     t.gateway);
             BindText(q, 2, t.meter);
             BindText(q, 3, t.middle);
             return StepAll(q);
         }},
        {"SecondsPage/all/before",
         [](const QString& g, const D& e) {
             return size_t(SecondsPage(g, QString(), Middle(e), TPageDirection::Before).size());
         },
         [](R& db, T& t) {
             sqlite3_stmt* q = Bound(db,
                                     "SELECT CollectTime, " NET " FROM SecondData INDEXED BY SecondData_Time"
                                     " WHERE ZQ52G_ID = ?1 AND CollectTime < ?2 GROUP BY CollectTime"
                                     " ORDER BY CollectTime DESC LIMIT 60",
                                     t.gateway);
             BindText(q, 2, t.middle);
             return StepAll(q);
         }},
        {"SecondsPage/type/before",
         [](const QString& g, const D& e) {
             return size_t(SecondsPage(g, qint32(-1), Middle(e), TPageDirection::Before).size());
         },
         [](R& db, T& t) { return RawTypedPageBefore(db, t, -1); }},
        // A type the gateway has no rows of: the span lookup finds none, and nothing more is read.
        {"SecondsPage/absent-type/before",
         [](const QString& g, const D& e) {
             return size_t(SecondsPage(g, qint32(2), Middle(e), TPageDirection::Before).size());
         },
         [](R& db, T& t) { return RawTypedPageBefore(db, t, 2); }},
        {"LatestTypedPower", [](const QString& g, const D&) { return size_t(LatestTypedPower(g, 1) > 0); },
         [](R& db, T& t) {
             return RawInSpan(db, t, "MinuteData", 1,
                              "SELECT sum(Power) FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1"
                              " AND Type = ?2 AND CollectTime = (SELECT max(CollectTime) FROM MinuteData INDEXED BY"
                              " MinuteData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2 AND CollectTime BETWEEN ?3 AND ?4)");
         }},
        {"LatestTypedPower/absent-type", [](const QString& g, const D&) { return size_t(LatestTypedPower(g, 2) > 0); },
         [](R& db, T& t) { return double(RawSpan(db, t, "MinuteData", 2)); }},
        {"LatestMeterPower", [](const QString& g, const D&) { return size_t(LatestMeterPower(g, M1) > 0); },
         [](R& db, T& t) {
             sqlite3_stmt* q = Bound(db,
                                     "SELECT sum(Power) FROM MinuteData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND"
                                     " CollectTime = (SELECT max(CollectTime) FROM MinuteData INDEXED BY"
                                     " MinuteData_Time WHERE ZQ52G_ID = ?1)",
                                     t.gateway);
             BindText(q, 2, t.meter);
             return StepAll(q);
         }},
        {"LatestTemperature", [](const QString& g, const D&) { return size_t(LatestTemperature(g, QString()) > 0); },
         [](R& db, T& t) {
             return StepAll(Bound(db,
                                  "SELECT Temperature FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1"
                                  " AND CollectTime = (SELECT max(CollectTime) FROM MinuteData INDEXED BY"
                                  " MinuteData_Time WHERE ZQ52G_ID = ?1) LIMIT 1",
                                  t.gateway));
         }},
        {"DayTemperatureRange",
         [](const QString& g, const D& e) { return size_t(DayTemperatureRange(g, e.addDays(-1)).Highest > 0); },
         [](R& db, T& t) {
             return RawRange(db, t, EVERY_METER "max(Temperature), min(Temperature)" OF_EVERY_METER, t.dayBeforeStart,
                             t.dayBeforeEnd, false);
         },
         [](R& db, T& t) {
             return BestPerMeter(db, t,
                                 "SELECT max(Temperature), min(Temperature) FROM MinuteData WHERE ZQ52G_ID = ?1"
                                 " AND ZQ52T_ID = ?2 AND CollectTime BETWEEN ?3 AND ?4",
                                 t.dayBeforeStart, t.dayBeforeEnd);
         }},
        {"TodayAverageTemperature/meter",
         [](const QString& g, const D&) { return size_t(TodayAverageTemperature(g, M1) > 0); },
         [](R& db, T& t) {
             return RawRange(db, t,
                             "SELECT avg(Temperature) FROM MinuteData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?4"
                             " AND CollectTime BETWEEN ?2 AND ?3",
                             t.todayStart, t.now, true);
         }},
        {"TodayAverageTemperature/all",
         [](const QString& g, const D&) { return size_t(TodayAverageTemperature(g, QString()) > 0); },
         [](R& db, T& t) {
             return RawRange(db, t, EVERY_METER "avg(Temperature)" OF_EVERY_METER, t.todayStart, t.now, false);
         },
         [](R& db, T& t) {
             return BestPerMeter(db, t,
                                 "SELECT sum(Temperature), count(Temperature) FROM MinuteData WHERE ZQ52G_ID = ?1"
                                 " AND ZQ52T_ID = ?2 AND CollectTime BETWEEN ?3 AND ?4",
                                 t.todayStart, t.now);
         }},
        {"LatestDayEnergy", [](const QString& g, const D&) { return size_t(LatestDayEnergy(g, 1) > 0); },
         [](R& db, T& t) {
             return RawInSpan(db, t, "DayData", 1,
                              "SELECT sum(Energy) FROM DayData INDEXED BY DayData_Time WHERE ZQ52G_ID = ?1 AND"
                              " Type = ?2 AND CollectTime = (SELECT max(CollectTime) FROM DayData INDEXED BY"
                              " DayData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2 AND CollectTime BETWEEN ?3 AND ?4)");
         }},
        {"AverageDailyEnergy", [](const QString& g, const D&) { return size_t(AverageDailyEnergy(g, 1) > 0); },
         [](R& db, T& t) {
             return RawTypedRange(db, t,
                                  "SELECT avg(DayEnergy) FROM (SELECT sum(Energy) AS DayEnergy FROM DayData"
                                  " INDEXED BY DayData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2"
                                  " AND CollectTime BETWEEN ?3 AND ?4 GROUP BY CollectTime)",
                                  1, t.averageFrom, t.averageTo);
         }},
        {"LatestHour", [](const QString& g, const D&) { return size_t(LatestHour(g, QString()).isValid()); },
         [](R& db, T& t) {
             return StepAll(Bound(
                 db, "SELECT max(CollectTime) FROM HourData INDEXED BY HourData_Time WHERE ZQ52G_ID = ?1", t.gateway));
         }},
    };
    return queries;
}

RawDb& Raw(int years)
{
    static std::map<int, std::unique_ptr<RawDb>> connections;
    std::unique_ptr<RawDb>& db = connections[years];
    if (!db) {
        GenerateHistory(years);
        db = std::make_unique<RawDb>(Utf8(DataPath(HistoryGateway(years))));
    }
    return *db;
}

void BM_StoreQuery(benchmark::State& state, const ChartQuery* query, int years)
{
    UseHistory(years);
    const QString gatewayId = HistoryGateway(years);
    const QDateTime end = Latest(years);
    size_t got = 0;
    for (auto _ : state)
        got += query->store(gatewayId, end);
    benchmark::DoNotOptimize(got);
}

// The statements the store runs, bound and stepped in C; before the timing, the
// statements are checked to be the store's, in its order.
void BM_RawQuery(benchmark::State& state, const ChartQuery* query, int years, bool best)
{
    UseHistory(years);
    RawDb& db = Raw(years);
    RawTexts texts(years);
    const RawRun& run = best ? query->best : query->raw;
    if (!best) {
        const QString gatewayId = HistoryGateway(years);
        const std::vector<std::string> store = StatementsRun(OpenStore(gatewayId)->database().getHandle(),
                                                             [&] { query->store(gatewayId, Latest(years)); });
        const std::vector<std::string> raw = StatementsRun(db.handle(), [&] { run(db, texts); });
        if (store != raw) {
            std::string said = "the raw side runs other statements than the store. The store:";
            for (const std::string& s : store)
                said += "\n  " + s;
            said += "\nthe raw side:";
            for (const std::string& s : raw)
                said += "\n  " + s;
            state.SkipWithError(said.c_str());
            return;
        }
    }
    double total = 0;
    for (auto _ : state)
        total += run(db, texts);
    benchmark::DoNotOptimize(total);
}

void BM_FileSizePerMeterYear(benchmark::State& state)
{
    const int years = static_cast<int>(state.range(0));
    UseHistory(years);
    ReleaseDatabaseConnections();
    const QString path = DataPath(HistoryGateway(years));
    const double bytes = static_cast<double>(QFileInfo(path).size());
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes);
    state.counters["MB_per_meter_year"] = bytes / (QueryMeters * years) / 1e6;
    state.counters["MB_file"] = bytes / 1e6;
    // Where the bytes go, when this SQLite can tell.
    try {
        SQLite::Database db(Utf8(path), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "SELECT name, sum(pgsize) FROM dbstat GROUP BY name");
        while (q.executeStep())
            if (q.getColumn(1).getDouble() > 0.01 * bytes)
                state.counters[std::string("share_") + q.getColumn(0).getText()] = q.getColumn(1).getDouble() / bytes;
    } catch (const SQLite::Exception&) {
    }
}

// --- ingestion -----------------------------------------------------------------------

constexpr int RunMeters = 8;
const QString RunGateway = QStringLiteral("RUN");

struct MeterRun {
    TASecondData seconds;
    TAMinuteData minutes;
};

// One day (2011-03-16) of 30-second samples and minute rows for each meter.
const std::vector<MeterRun>& DayOfSamples()
{
    static const std::vector<MeterRun> runs = [] {
        std::vector<MeterRun> out(RunMeters);
        const QDateTime day = MakeDateTime(2011, 3, 16);
        for (int m = 1; m <= RunMeters; ++m) {
            double sum = 1000.0 * m;
            for (int i = 0; i < 2880; ++i) {
                const QDateTime t = day.addSecs(30 * i);
                TCollectData r;
                r.ZQ52G_ID = RunGateway;
                r.ZQ52T_ID = QString::number(m);
                r.CollectTime = DateTimeToText(t);
                const double power = LoadPower(m, i / 2);
                r.Power = power;
                r.Energy = power * 30 / 3600;
                sum += power * 30 / 3600;
                r.SumEnergy = sum;
                r.Temperature = 18;
                r.Type = 1;
                out[m - 1].seconds.append(r);
                if (i % 2 == 1) {
                    TCollectData minute = r;
                    minute.CollectTime = t.toString(QStringLiteral("yyyy-MM-dd hh:mm:00"));
                    minute.Energy = 2 * *r.Energy;
                    out[m - 1].minutes.append(minute);
                }
            }
        }
        return out;
    }();
    return runs;
}

void FreshRunDatabase()
{
    RemoveDatabase(RunGateway);
    LatestRow(TStoreTable::MinuteData, RunGateway, QString()); // copies the template
}

void TimeOfUseTariff()
{
    Environment.Tariff.newest().Prices.Mode = TimeOfUse;
    Environment.Tariff.newest().Prices.RateCount = 2;
    Environment.Tariff.newest().Prices.Rates[0].Cost = 0.1;
    Environment.Tariff.newest().Prices.Rates[1].Cost = 0.3;
    Environment.Tariff.newest().Prices.Rates[1].StartTime = MakeDateTime(2011, 4, 23, 7);
    Environment.Tariff.newest().Prices.Rates[1].EndTime = MakeDateTime(2011, 4, 23, 9);
}

enum class Ingest { BatchTransactions, OneRunScope, OneRunScopeWithOutbox };

void BM_IngestDayOf8Meters(benchmark::State& state, Ingest mode)
{
    const auto& samples = DayOfSamples();
    TimeOfUseTariff();
    // Forwarding on, the engine not named: every row of the commit goes to the outbox,
    // which another connection empties between runs, as the sending does.
    ForwardSettings forwarding;
    forwarding.Enabled = true;
    QFile::remove(Outbox::DefaultPath());
    std::optional<Forwarder> forwarder;
    if (mode == Ingest::OneRunScopeWithOutbox)
        forwarder.emplace(forwarding);
    Outbox sending(Outbox::DefaultPath());
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FreshRunDatabase();
        sending.remove({1, sending.lastId()});
        std::vector<MeterRun> runs = samples;
        for (MeterRun& run : runs) { // lists of their own, as a collection run builds them
            run.seconds.detach();
            run.minutes.detach();
        }
        state.ResumeTiming();
        std::optional<StoreRunScope> scope;
        if (mode != Ingest::BatchTransactions)
            scope.emplace(RunGateway);
        for (int m = 1; m <= RunMeters; ++m) {
            MeterRun& run = runs[m - 1];
            rows += run.seconds.size() + run.minutes.size() + 5;
            StoreSecondRows(std::move(run.seconds)); // as the collection hands them over
            StoreMinuteRows(CurrentTariff(), run.minutes);
            RollUpPeriods(RunGateway, QString::number(m));
            RollUpWeeks(RunGateway, QString::number(m));
        }
        if (scope)
            scope->commit();
    }
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

// A row as bytes and numbers, made before the timing: what a C program would hand SQLite.
struct RawRow {
    std::string gateway, meter, time;
    std::optional<double> power, energy, temperature, cost;
    double sumEnergy = 0;
    int type = 0;
};

std::vector<RawRow> RawRows(const QList<TCollectData>& rows)
{
    std::vector<RawRow> raw;
    for (const TCollectData& r : rows)
        raw.push_back({Utf8(r.ZQ52G_ID), Utf8(r.ZQ52T_ID), Utf8(r.CollectTime), r.Power, r.Energy, r.Temperature,
                       r.Cost, r.SumEnergy, r.Type});
    return raw;
}

void BindNumber(sqlite3_stmt* q, int index, const std::optional<double>& value)
{
    if (value)
        sqlite3_bind_double(q, index, *value);
    else
        sqlite3_bind_null(q, index);
}

// The same rows (and the five rolled-up rows of each meter) with the store's own
// insert, prepared once per table, in one transaction, on the same schema and settings.
void BM_IngestDayOf8Meters_Raw(benchmark::State& state)
{
    struct MeterRows {
        std::vector<RawRow> seconds, minutes, last;
    };
    std::vector<MeterRows> meters;
    for (const MeterRun& run : DayOfSamples())
        meters.push_back({RawRows(run.seconds), RawRows(run.minutes), RawRows({run.minutes.last()})});
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FreshRunDatabase();
        ReleaseDatabaseConnections();
        std::optional<RawDb> db(std::in_place, Utf8(DataPath(RunGateway)));
        state.ResumeTiming();
        db->exec("BEGIN");
        const auto insertAll = [&](const char* sql, const std::vector<RawRow>& data) {
            sqlite3_stmt* q = db->statement(sql);
            for (const RawRow& r : data) {
                BindText(q, 1, r.gateway);
                BindText(q, 2, r.meter);
                BindText(q, 3, r.time);
                BindNumber(q, 4, r.power);
                sqlite3_bind_double(q, 5, r.sumEnergy);
                BindNumber(q, 6, r.energy);
                BindNumber(q, 7, r.temperature);
                BindNumber(q, 8, r.cost);
                sqlite3_bind_int(q, 9, r.type);
                if (sqlite3_step(q) != SQLITE_DONE)
                    state.SkipWithError(sqlite3_errmsg(db->handle()));
                sqlite3_reset(q);
            }
            rows += qint64(data.size());
        };
        for (const MeterRows& m : meters) {
            insertAll("INSERT OR REPLACE INTO SecondData VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)", m.seconds);
            insertAll("INSERT OR REPLACE INTO MinuteData VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)", m.minutes);
            for (const char* sql : {"INSERT OR REPLACE INTO HourData VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                                    "INSERT OR REPLACE INTO DayData VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                                    "INSERT OR REPLACE INTO WeekData VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                                    "INSERT OR REPLACE INTO MonthData VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                                    "INSERT OR REPLACE INTO YearData VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"})
                insertAll(sql, m.last);
        }
        db->exec("COMMIT");
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

// --- migration -----------------------------------------------------------------------

void BM_MigrateAMonthOf3Meters(benchmark::State& state)
{
    const QString legacy = FirstLayoutMonth();
    const QString path = DataPath(FirstLayoutGateway);
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RemoveDatabase(FirstLayoutGateway);
        QFile::copy(legacy, path);
        state.ResumeTiming();
        if (!BringToCurrentLayout(path).migratedFrom)
            state.SkipWithError("the migration failed");
        rows += 3 * 44640 * 3; // seconds, minutes
    }
    state.counters["MB_per_s"] = benchmark::Counter(
        static_cast<double>(QFileInfo(legacy).size()) * state.iterations() / 1e6, benchmark::Counter::kIsRate);
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
    state.counters["MB_first_layout"] = static_cast<double>(QFileInfo(legacy).size()) / 1e6;
    state.counters["MB_current_layout"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
}

void RegisterAll()
{
    const std::pair<const char*, Ingest> ingests[] = {
        {"Ingest/day-of-8-meters/store-batch-transactions", Ingest::BatchTransactions},
        {"Ingest/day-of-8-meters/store-one-run-scope", Ingest::OneRunScope},
        {"Ingest/day-of-8-meters/store-one-run-scope-with-outbox", Ingest::OneRunScopeWithOutbox}};
    for (const auto& [name, mode] : ingests)
        benchmark::RegisterBenchmark(name, BM_IngestDayOf8Meters, mode)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("Ingest/day-of-8-meters/raw", BM_IngestDayOf8Meters_Raw)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    for (const int years : {1, 3, 5})
        for (const ChartQuery& query : ChartQueries()) {
            const std::string name = std::string("Query/") + query.name + "/" + std::to_string(years) + "y";
            benchmark::RegisterBenchmark((name + "/store").c_str(), BM_StoreQuery, &query, years)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark((name + "/raw").c_str(), BM_RawQuery, &query, years, false)
                ->Unit(benchmark::kMicrosecond);
            if (query.best)
                benchmark::RegisterBenchmark((name + "/best").c_str(), BM_RawQuery, &query, years, true)
                    ->Unit(benchmark::kMicrosecond);
        }
    benchmark::RegisterBenchmark("FileSize", BM_FileSizePerMeterYear)->Arg(1)->Arg(3)->Arg(5)->Iterations(1);
    benchmark::RegisterBenchmark("Migrate/month-of-3-meters", BM_MigrateAMonthOf3Meters)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
}

} // namespace

int main(int argc, char** argv)
{
    RegisterAll();
    return RunBenchmarks(argc, argv);
}
