// Store speed and size, each figure beside a raw SQLite statement in the same run:
//  - one collection run of a day of 30-second samples for 8 meters through the store,
//    against a plain prepared insert of the same rows in one transaction, and with the
//    forwarder's outbox taking every row of the commit;
//  - every chart query on 1-year and 3-year databases of 3 meters, against the same
//    SELECT prepared once on an open connection and stepped through every column;
//  - the file size per meter-year;
//  - the migration of a file of the first layout.
#include "HistoryDatabases.h"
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

// A connection of our own for the raw statements, with each statement prepared once.
struct RawConnection {
    std::unique_ptr<SQLite::Database> db;
    std::map<const char*, std::unique_ptr<SQLite::Statement>> statements;
};
RawConnection& Raw(int years)
{
    static std::map<int, RawConnection> connections;
    RawConnection& c = connections[years];
    if (!c.db) {
        GenerateHistory(years);
        c.db = std::make_unique<SQLite::Database>(Utf8(DataPath(HistoryGateway(years))), SQLite::OPEN_READWRITE);
        c.db->exec("PRAGMA journal_mode=WAL");
    }
    return c;
}

// --- the chart queries ---------------------------------------------------------------

// One chart query: the store's operation at a history's end, and the statement it runs,
// with the values it binds.
struct ChartQuery {
    const char* name;
    std::function<size_t(const QString& gatewayId, const QDateTime& end)> store;
    const char* sql;
    std::function<void(SQLite::Statement& q, const std::string& gatewayId, const QDateTime& end)> bind;
};

QDateTime Middle(const QDateTime& end)
{
    return DataStart.addSecs(DataStart.secsTo(end) / 2 + 7);
}

std::string HourOf(const QDateTime& t, const char* tail)
{
    return Utf8(t.toString(QStringLiteral("yyyy-MM-dd hh:")) + QLatin1StringView(tail));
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

#define MINUTE_ROW "SELECT ZQ52G_ID, ZQ52T_ID, CollectTime, Power, SumEnergy, Energy, Temperature, Cost, Type"
#define TOTALS "SELECT CollectTime, sum(Power), sum(Energy * Type), avg(Temperature), sum(Cost)"
#define TYPED "SELECT CollectTime, sum(Power), sum(Energy), avg(Temperature), sum(Cost)"

const std::vector<ChartQuery>& ChartQueries()
{
    using S = SQLite::Statement;
    using D = QDateTime;
    static const std::vector<ChartQuery> queries = {
        {"LatestRow/meter",
         [](const QString& g, const D&) { return size_t(LatestRow(TStoreTable::MinuteData, g, M1).Power > 0); },
         MINUTE_ROW " FROM MinuteData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 ORDER BY CollectTime DESC LIMIT 1",
         [](S& q, const std::string& g, const D&) {
             q.bind(1, g);
             q.bind(2, "1");
         }},
        {"LatestRow/all",
         [](const QString& g, const D&) { return size_t(LatestRow(TStoreTable::MinuteData, g, QString()).Power > 0); },
         TOTALS " FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1 AND CollectTime ="
                " (SELECT max(CollectTime) FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1) GROUP BY "
                "CollectTime",
         [](S& q, const std::string& g, const D&) { q.bind(1, g); }},
        {"LatestTypedTotals/day",
         [](const QString& g, const D&) {
             TCollectData rec;
             LatestTypedTotals(TStoreTable::DayData, g, 1, rec);
             return size_t(rec.Energy > 0);
         },
         TYPED " FROM DayData INDEXED BY DayData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2 AND CollectTime ="
               " (SELECT max(CollectTime) FROM DayData INDEXED BY DayData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2) "
               "GROUP BY CollectTime",
         [](S& q, const std::string& g, const D&) {
             q.bind(1, g);
             q.bind(2, 1);
         }},
        {"PeriodRows/day-of-hours/meter",
         [](const QString& g, const D& e) {
             return size_t(
                 PeriodRows(TStoreTable::HourData, g, M1, YesterdayStart(e), YesterdayStart(e).addSecs(23 * 3600))
                     .size());
         },
         MINUTE_ROW " FROM HourData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?4 AND CollectTime BETWEEN ?2 AND ?3"
                    " ORDER BY CollectTime",
         [](S& q, const std::string& g, const D& e) {
             q.bind(1, g);
             q.bind(2, Text(YesterdayStart(e)));
             q.bind(3, Text(YesterdayStart(e).addSecs(23 * 3600)));
             q.bind(4, "1");
         }},
        {"PeriodRows/day-of-hours/all",
         [](const QString& g, const D& e) {
             return size_t(PeriodRows(TStoreTable::HourData, g, QString(), YesterdayStart(e),
                                      YesterdayStart(e).addSecs(23 * 3600))
                               .size());
         },
         TOTALS " FROM HourData INDEXED BY HourData_Time WHERE ZQ52G_ID = ?1 AND CollectTime BETWEEN ?2 AND ?3"
                " GROUP BY CollectTime ORDER BY CollectTime",
         [](S& q, const std::string& g, const D& e) {
             q.bind(1, g);
             q.bind(2, Text(YesterdayStart(e)));
             q.bind(3, Text(YesterdayStart(e).addSecs(23 * 3600)));
         }},
        {"PeriodRows/month-of-days/meter",
         [](const QString& g, const D& e) {
             return size_t(PeriodRows(TStoreTable::DayData, g, M1, MonthStart(e), MonthLastDay(e)).size());
         },
         "SELECT ZQ52G_ID, ZQ52T_ID, CollectTime, Power, 0, Energy * Type, Temperature, Cost, Type FROM DayData"
         " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?4 AND CollectTime BETWEEN ?2 AND ?3 ORDER BY CollectTime",
         [](S& q, const std::string& g, const D& e) {
             q.bind(1, g);
             q.bind(2, Text(MonthStart(e)));
             q.bind(3, Text(MonthLastDay(e)));
             q.bind(4, "1");
         }},
        {"TypedSums/month-of-days",
         [](const QString& g, const D& e) {
             return size_t(TypedSums(TStoreTable::DayData, g, 1, MonthStart(e), MonthLastDay(e)).size());
         },
         TYPED
         " FROM DayData INDEXED BY DayData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2 AND CollectTime BETWEEN ?3 AND ?4"
         " GROUP BY CollectTime ORDER BY CollectTime",
         [](S& q, const std::string& g, const D& e) {
             q.bind(1, g);
             q.bind(2, 1);
             q.bind(3, Text(MonthStart(e)));
             q.bind(4, Text(MonthLastDay(e)));
         }},
        {"TypedSums/hour-of-minutes",
         [](const QString& g, const D& e) { return size_t(TypedSums(g, -1, e.addSecs(-3600)).size()); },
         TYPED " FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2 AND CollectTime BETWEEN "
               "?3 AND ?4"
               " GROUP BY CollectTime ORDER BY CollectTime",
         [](S& q, const std::string& g, const D& e) {
             q.bind(1, g);
             q.bind(2, -1);
             q.bind(3, HourOf(e.addSecs(-3600), "00:00"));
             q.bind(4, HourOf(e.addSecs(-3600), "59:00"));
         }},
        {"HourOfMinutes/meter",
         [](const QString& g, const D& e) { return size_t(HourOfMinutes(g, M1, e.addSecs(-3600)).size()); },
         "SELECT ZQ52G_ID, ZQ52T_ID, CollectTime, Power, 0, Energy * Type, Temperature, Cost, Type FROM MinuteData"
         " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?4 AND CollectTime BETWEEN ?2 AND ?3 ORDER BY CollectTime",
         [](S& q, const std::string& g, const D& e) {
             q.bind(1, g);
             q.bind(2, HourOf(e.addSecs(-3600), "00:00"));
             q.bind(3, HourOf(e.addSecs(-3600), "59:00"));
             q.bind(4, "1");
         }},
        {"HourOfMinutes/all",
         [](const QString& g, const D& e) { return size_t(HourOfMinutes(g, QString(), e.addSecs(-3600)).size()); },
         TOTALS " FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1 AND CollectTime BETWEEN ?2 AND ?3"
                " GROUP BY CollectTime ORDER BY CollectTime",
         [](S& q, const std::string& g, const D& e) {
             q.bind(1, g);
             q.bind(2, HourOf(e.addSecs(-3600), "00:00"));
             q.bind(3, HourOf(e.addSecs(-3600), "59:00"));
         }},
        {"SecondsPage/meter/before",
         [](const QString& g, const D& e) {
             return size_t(SecondsPage(g, M1, Middle(e), TPageDirection::Before).size());
         },
         "SELECT ZQ52G_ID, ZQ52T_ID, CollectTime, Power, 0, Energy * Type, Temperature, Cost, Type FROM SecondData"
         " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime < ?3 ORDER BY CollectTime DESC LIMIT 60",
         [](S& q, const std::string& g, const D& e) {
             q.bind(1, g);
             q.bind(2, "1");
             q.bind(3, Text(Middle(e)));
         }},
        {"SecondsPage/meter/after",
         [](const QString& g, const D& e) {
             return size_t(SecondsPage(g, M1, Middle(e), TPageDirection::After).size());
         },
         "SELECT ZQ52G_ID, ZQ52T_ID, CollectTime, Power, 0, Energy * Type, Temperature, Cost, Type FROM SecondData"
         " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime >= ?3 ORDER BY CollectTime LIMIT 60",
         [](S& q, const std::string& g, const D& e) {
             q.bind(1, g);
             q.bind(2, "1");
             q.bind(3, Text(Middle(e)));
         }},
        {"SecondsPage/all/before",
         [](const QString& g, const D& e) {
             return size_t(SecondsPage(g, QString(), Middle(e), TPageDirection::Before).size());
         },
         TOTALS " FROM SecondData INDEXED BY SecondData_Time WHERE ZQ52G_ID = ?1 AND CollectTime < ?2"
                " GROUP BY CollectTime ORDER BY CollectTime DESC LIMIT 60",
         [](S& q, const std::string& g, const D& e) {
             q.bind(1, g);
             q.bind(2, Text(Middle(e)));
         }},
        {"SecondsPage/type/before",
         [](const QString& g, const D& e) {
             return size_t(SecondsPage(g, qint32(-1), Middle(e), TPageDirection::Before).size());
         },
         TYPED " FROM SecondData INDEXED BY SecondData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2 AND CollectTime < ?3"
               " GROUP BY CollectTime ORDER BY CollectTime DESC LIMIT 60",
         [](S& q, const std::string& g, const D& e) {
             q.bind(1, g);
             q.bind(2, -1);
             q.bind(3, Text(Middle(e)));
         }},
        // A type the gateway has no rows of: the plain SELECT reads every row before t.
        {"SecondsPage/absent-type/before",
         [](const QString& g, const D& e) {
             return size_t(SecondsPage(g, qint32(2), Middle(e), TPageDirection::Before).size());
         },
         TYPED " FROM SecondData INDEXED BY SecondData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2 AND CollectTime < ?3"
               " GROUP BY CollectTime ORDER BY CollectTime DESC LIMIT 60",
         [](S& q, const std::string& g, const D& e) {
             q.bind(1, g);
             q.bind(2, 2);
             q.bind(3, Text(Middle(e)));
         }},
        {"LatestTypedPower", [](const QString& g, const D&) { return size_t(LatestTypedPower(g, 1) > 0); },
         "SELECT sum(Power) FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2 AND "
         "CollectTime ="
         " (SELECT max(CollectTime) FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2)",
         [](S& q, const std::string& g, const D&) {
             q.bind(1, g);
             q.bind(2, 1);
         }},
        {"LatestTypedPower/absent-type", [](const QString& g, const D&) { return size_t(LatestTypedPower(g, 2) > 0); },
         "SELECT sum(Power) FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2 AND "
         "CollectTime ="
         " (SELECT max(CollectTime) FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2)",
         [](S& q, const std::string& g, const D&) {
             q.bind(1, g);
             q.bind(2, 2);
         }},
        {"LatestMeterPower", [](const QString& g, const D&) { return size_t(LatestMeterPower(g, M1) > 0); },
         "SELECT sum(Power) FROM MinuteData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime ="
         " (SELECT max(CollectTime) FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1)",
         [](S& q, const std::string& g, const D&) {
             q.bind(1, g);
             q.bind(2, "1");
         }},
        {"LatestTemperature", [](const QString& g, const D&) { return size_t(LatestTemperature(g, QString()) > 0); },
         "SELECT Temperature FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1 AND CollectTime ="
         " (SELECT max(CollectTime) FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1) LIMIT 1",
         [](S& q, const std::string& g, const D&) { q.bind(1, g); }},
        {"DayTemperatureRange",
         [](const QString& g, const D& e) { return size_t(DayTemperatureRange(g, e.addDays(-1)).Highest > 0); },
         "SELECT max(Temperature), min(Temperature) FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1 AND "
         "CollectTime BETWEEN ?2 AND "
         "?3",
         [](S& q, const std::string& g, const D& e) {
             q.bind(1, g);
             q.bind(2, Utf8(e.addDays(-1).toString(QStringLiteral("yyyy-MM-dd 00:00:00"))));
             q.bind(3, Utf8(e.addDays(-1).toString(QStringLiteral("yyyy-MM-dd 23:59:59"))));
         }},
        {"TodayAverageTemperature",
         [](const QString& g, const D&) { return size_t(TodayAverageTemperature(g, M1) > 0); },
         "SELECT avg(Temperature) FROM MinuteData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?4 AND CollectTime BETWEEN ?2 AND "
         "?3",
         [](S& q, const std::string& g, const D&) {
             q.bind(1, g);
             q.bind(2, Utf8(Now().toString(QStringLiteral("yyyy-MM-dd 00:00:00"))));
             q.bind(3, Text(Now()));
             q.bind(4, "1");
         }},
        {"LatestDayEnergy", [](const QString& g, const D&) { return size_t(LatestDayEnergy(g, 1) > 0); },
         "SELECT sum(Energy) FROM DayData INDEXED BY DayData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2 AND CollectTime ="
         " (SELECT max(CollectTime) FROM DayData INDEXED BY DayData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2)",
         [](S& q, const std::string& g, const D&) {
             q.bind(1, g);
             q.bind(2, 1);
         }},
        {"AverageDailyEnergy", [](const QString& g, const D&) { return size_t(AverageDailyEnergy(g, 1) > 0); },
         "SELECT avg(Energy) FROM DayData INDEXED BY DayData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2 AND CollectTime "
         "BETWEEN ?3 AND ?4",
         [](S& q, const std::string& g, const D&) {
             q.bind(1, g);
             q.bind(2, 1);
             q.bind(3, Utf8(Now().addDays(-31).toString(QStringLiteral("yyyy-MM-01 00:00:00"))));
             q.bind(4, Utf8(Now().addDays(-1).toString(QStringLiteral("yyyy-MM-dd 00:00:00"))));
         }},
        {"LatestHour", [](const QString& g, const D&) { return size_t(LatestHour(g, QString()).isValid()); },
         "SELECT max(CollectTime) FROM HourData INDEXED BY HourData_Time WHERE ZQ52G_ID = ?1",
         [](S& q, const std::string& g, const D&) { q.bind(1, g); }},
    };
    return queries;
}

void Prepare(int years)
{
    Raw(years);
    UseHistory(years);
}

void BM_StoreQuery(benchmark::State& state, const ChartQuery* query, int years)
{
    Prepare(years);
    const QString gatewayId = HistoryGateway(years);
    const QDateTime end = Latest(years);
    size_t got = 0;
    for (auto _ : state)
        got += query->store(gatewayId, end);
    benchmark::DoNotOptimize(got);
}

// The same statement prepared once, bound and stepped through every column of every row.
void BM_RawQuery(benchmark::State& state, const ChartQuery* query, int years)
{
    Prepare(years);
    RawConnection& raw = Raw(years);
    auto& statement = raw.statements[query->sql];
    if (!statement)
        statement = std::make_unique<SQLite::Statement>(*raw.db, query->sql);
    SQLite::Statement& q = *statement;
    const std::string gatewayId = Utf8(HistoryGateway(years));
    const QDateTime end = Latest(years);
    double total = 0;
    for (auto _ : state) {
        query->bind(q, gatewayId, end);
        while (q.executeStep())
            for (int i = 0; i < q.getColumnCount(); ++i)
                total += q.getColumn(i).isText() ? double(q.getColumn(i).getText()[0]) : q.getColumn(i).getDouble();
        q.reset();
    }
    benchmark::DoNotOptimize(total);
}

void BM_FileSizePerMeterYear(benchmark::State& state)
{
    const int years = static_cast<int>(state.range(0));
    Prepare(years);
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
    Environment.TariffMode = TimeOfUse;
    Environment.RateCount = 2;
    Environment.Rates[0].Cost = 0.1;
    Environment.Rates[1].Cost = 0.3;
    Environment.Rates[1].StartTime = MakeDateTime(2011, 4, 23, 7);
    Environment.Rates[1].EndTime = MakeDateTime(2011, 4, 23, 9);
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
        state.ResumeTiming();
        std::optional<StoreRunScope> scope;
        if (mode != Ingest::BatchTransactions)
            scope.emplace(RunGateway);
        for (int m = 1; m <= RunMeters; ++m) {
            MeterRun& run = runs[m - 1];
            StoreSecondRows(run.seconds);
            StoreMinuteRows(run.minutes);
            RollUpPeriods(RunGateway, QString::number(m));
            RollUpWeeks(RunGateway, QString::number(m));
            rows += run.seconds.size() + run.minutes.size() + 5;
        }
        if (scope)
            scope->commit();
    }
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

// The same rows (and the five rolled-up rows of each meter) with one prepared INSERT
// per table in one transaction, on the same schema and settings.
void BM_IngestDayOf8Meters_RawInsert(benchmark::State& state)
{
    const auto& samples = DayOfSamples();
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FreshRunDatabase();
        ReleaseDatabaseConnections();
        SQLite::Database db(Utf8(DataPath(RunGateway)), SQLite::OPEN_READWRITE);
        db.exec("PRAGMA journal_mode=WAL");
        db.exec("PRAGMA synchronous=FULL");
        std::map<std::string, std::unique_ptr<SQLite::Statement>> inserts;
        for (const TStoreTable table : AllStoreTables)
            inserts[TableName(table)] = std::make_unique<SQLite::Statement>(
                db, Sql("INSERT INTO %T VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)", table));
        state.ResumeTiming();
        db.exec("BEGIN");
        const auto insertAll = [&](const char* table, const TASecondData& data) {
            SQLite::Statement& q = *inserts[table];
            for (const TCollectData& r : data) {
                q.bind(1, Utf8(r.ZQ52G_ID));
                q.bind(2, Utf8(r.ZQ52T_ID));
                q.bind(3, Utf8(r.CollectTime));
                BindOptional(q, 4, r.Power);
                q.bind(5, r.SumEnergy);
                BindOptional(q, 6, r.Energy);
                BindOptional(q, 7, r.Temperature);
                BindOptional(q, 8, r.Cost);
                q.bind(9, r.Type);
                q.exec();
                q.reset();
            }
            rows += data.size();
        };
        for (const MeterRun& run : samples) {
            insertAll("SecondData", run.seconds);
            insertAll("MinuteData", run.minutes);
            const TASecondData last = {run.minutes.last()};
            for (const char* table : {"HourData", "DayData", "WeekData", "MonthData", "YearData"})
                insertAll(table, last);
        }
        db.exec("COMMIT");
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
        {"Ingest/day-of-8-meters/store/batch-transactions", Ingest::BatchTransactions},
        {"Ingest/day-of-8-meters/store/one-run-scope", Ingest::OneRunScope},
        {"Ingest/day-of-8-meters/store/one-run-scope-with-outbox", Ingest::OneRunScopeWithOutbox}};
    for (const auto& [name, mode] : ingests)
        benchmark::RegisterBenchmark(name, BM_IngestDayOf8Meters, mode)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("Ingest/day-of-8-meters/raw-insert", BM_IngestDayOf8Meters_RawInsert)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    for (const int years : {1, 3})
        for (const ChartQuery& query : ChartQueries()) {
            const std::string name = std::string("Query/") + query.name + "/" + std::to_string(years) + "y";
            benchmark::RegisterBenchmark((name + "/store").c_str(), BM_StoreQuery, &query, years)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark((name + "/raw").c_str(), BM_RawQuery, &query, years)
                ->Unit(benchmark::kMicrosecond);
        }
    benchmark::RegisterBenchmark("FileSize", BM_FileSizePerMeterYear)->Arg(1)->Arg(3)->Iterations(1);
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
