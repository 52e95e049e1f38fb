// Store speed, side by side in one run:
//  - one collection run of a day of 30-second samples for 8 meters through the store,
//    against a plain prepared insert of the same rows in one transaction;
//  - the chart queries on 1-year and 3-year databases of 3 meters, against one
//    hand-written indexed SELECT of the same rows;
//  - the file size per meter-year.
#include "HistoryDatabases.h"
#include "core/common/AppPaths.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/Environment.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/Ingestion.h"
#include "core/store/PeriodQueries.h"
#include "core/store/RollUp.h"
#include "core/store/SecondsPages.h"
#include "core/store/SingleValues.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

using namespace korvex;
using namespace korvex::bench;

namespace {

constexpr int RunMeters = 8;

void RemoveDatabase(const QString& gatewayId)
{
    ReleaseDatabaseConnections();
    for (const char* tail : {"", "-wal", "-shm"})
        QFile::remove(DataPath(gatewayId) + QLatin1StringView(tail));
}

// A connection of our own for the hand-written SELECTs.
SQLite::Database& HandConnection(int years)
{
    static std::map<int, std::unique_ptr<SQLite::Database>> connections;
    auto& db = connections[years];
    if (!db) {
        GenerateHistory(years);
        db = std::make_unique<SQLite::Database>(Utf8(DataPath(HistoryGateway(years))), SQLite::OPEN_READWRITE);
        db->exec("PRAGMA journal_mode=WAL");
        db->exec("PRAGMA synchronous=FULL");
    }
    return *db;
}

struct HistoryCase {
    int years;
    QString gatewayId;
    explicit HistoryCase(benchmark::State& state)
        : years(static_cast<int>(state.range(0))), gatewayId(HistoryGateway(years))
    {
        HandConnection(years);
        UseHistory(years);
    }
};

// Runs one hand-written statement with its parameters and reads every row.
template <typename BindFn>
void HandQuery(benchmark::State& state, const char* sql, BindFn bind)
{
    SQLite::Database& db = HandConnection(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SQLite::Statement q(db, sql);
        bind(q);
        int rows = 0;
        double total = 0;
        while (q.executeStep()) {
            ++rows;
            total += q.getColumn(0).getDouble();
        }
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(rows);
    }
}

std::string GwOf(benchmark::State& state)
{
    return Utf8(HistoryGateway(static_cast<int>(state.range(0))));
}

std::string Text(const QDateTime& t)
{
    return Utf8(DateTimeToText(t));
}

// --- the queries ---------------------------------------------------------------------

void BM_LatestRow(benchmark::State& state)
{
    HistoryCase c(state);
    for (auto _ : state) {
        TCollectData rec;
        LatestRow(TStoreTable::MinuteData, c.gatewayId, QStringLiteral("2"), rec);
        benchmark::DoNotOptimize(rec.Power);
    }
}
void BM_LatestRow_Hand(benchmark::State& state)
{
    HistoryCase c(state);
    HandQuery(state,
              "SELECT Power, SumEnergy, Energy, Temperature, Cost, Type FROM MinuteData"
              " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = '2' ORDER BY CollectTime DESC LIMIT 1",
              [&](SQLite::Statement& q) { q.bind(1, GwOf(state)); });
}
// The same with a fresh connection on every call: what keeping one open saves.
void BM_LatestRow_ReopenEachCall(benchmark::State& state)
{
    HistoryCase c(state);
    for (auto _ : state) {
        ReleaseDatabaseConnections();
        TCollectData rec;
        LatestRow(TStoreTable::MinuteData, c.gatewayId, QStringLiteral("2"), rec);
        benchmark::DoNotOptimize(rec.Power);
    }
}

void BM_LatestPower(benchmark::State& state)
{
    HistoryCase c(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(LatestPower(c.gatewayId, 1));
}
void BM_LatestPower_Hand(benchmark::State& state)
{
    HistoryCase c(state);
    const std::string at = Text(Latest(c.years));
    HandQuery(state, "SELECT Power FROM MinuteData WHERE ZQ52G_ID = ?1 AND Type = 1 AND CollectTime = ?2",
              [&](SQLite::Statement& q) {
                  q.bind(1, GwOf(state));
                  q.bind(2, at);
              });
}

void BM_PeriodRowsDayOfHours(benchmark::State& state)
{
    HistoryCase c(state);
    const QDateTime day = Latest(c.years).addDays(-1);
    day.date();
    for (auto _ : state) {
        const auto rows =
            PeriodRows(TStoreTable::HourData, c.gatewayId, QStringLiteral("1"),
                       QDateTime(day.date(), QTime(0, 0), Qt::UTC), QDateTime(day.date(), QTime(23, 0), Qt::UTC));
        benchmark::DoNotOptimize(rows.size());
    }
}
void BM_PeriodRowsDayOfHours_Hand(benchmark::State& state)
{
    HistoryCase c(state);
    const QDate day = Latest(c.years).addDays(-1).date();
    const std::string from = Text(QDateTime(day, QTime(0, 0), Qt::UTC)),
                      to = Text(QDateTime(day, QTime(23, 0), Qt::UTC));
    HandQuery(state,
              "SELECT Power, SumEnergy, Energy, Temperature, Cost, Type, CollectTime FROM HourData"
              " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = '1' AND CollectTime BETWEEN ?2 AND ?3 ORDER BY CollectTime",
              [&](SQLite::Statement& q) {
                  q.bind(1, GwOf(state));
                  q.bind(2, from);
                  q.bind(3, to);
              });
}

void BM_HourOfMinutes(benchmark::State& state)
{
    HistoryCase c(state);
    const QDateTime t = Latest(c.years).addSecs(-3600);
    for (auto _ : state)
        benchmark::DoNotOptimize(HourOfMinutes(c.gatewayId, QStringLiteral("1"), t).size());
}
void BM_HourOfMinutes_Hand(benchmark::State& state)
{
    HistoryCase c(state);
    const QDateTime t = Latest(c.years).addSecs(-3600);
    const std::string from = Utf8(t.toString(QStringLiteral("yyyy-MM-dd hh:00:00")));
    const std::string to = Utf8(t.toString(QStringLiteral("yyyy-MM-dd hh:59:00")));
    HandQuery(state,
              "SELECT Power, Energy * Type, Temperature, Cost, Type, CollectTime FROM MinuteData"
              " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = '1' AND CollectTime BETWEEN ?2 AND ?3 ORDER BY CollectTime",
              [&](SQLite::Statement& q) {
                  q.bind(1, GwOf(state));
                  q.bind(2, from);
                  q.bind(3, to);
              });
}

void BM_TypedSumsMonthOfDays(benchmark::State& state)
{
    HistoryCase c(state);
    const QDate last = Latest(c.years).date();
    const QDateTime from(QDate(last.year(), last.month(), 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(last.year(), last.month(), last.daysInMonth()), QTime(0, 0), Qt::UTC);
    for (auto _ : state)
        benchmark::DoNotOptimize(TypedSums(TStoreTable::DayData, c.gatewayId, 1, from, to).size());
}
void BM_TypedSumsMonthOfDays_Hand(benchmark::State& state)
{
    HistoryCase c(state);
    const QDate last = Latest(c.years).date();
    const std::string from = Text(QDateTime(QDate(last.year(), last.month(), 1), QTime(0, 0), Qt::UTC));
    const std::string to = Text(QDateTime(QDate(last.year(), last.month(), last.daysInMonth()), QTime(0, 0), Qt::UTC));
    HandQuery(state,
              "SELECT Power, Energy, Temperature, Cost, CollectTime FROM DayData"
              " WHERE ZQ52G_ID = ?1 AND Type = 1 AND CollectTime BETWEEN ?2 AND ?3 ORDER BY CollectTime",
              [&](SQLite::Statement& q) {
                  q.bind(1, GwOf(state));
                  q.bind(2, from);
                  q.bind(3, to);
              });
}

void BM_SecondsPage(benchmark::State& state, TPageDirection direction)
{
    HistoryCase c(state);
    const QDateTime t = Middle(c.years);
    for (auto _ : state)
        benchmark::DoNotOptimize(SecondsPage(c.gatewayId, QStringLiteral("1"), t, direction).size());
}
void BM_SecondsPage_Hand(benchmark::State& state, const char* sql)
{
    HistoryCase c(state);
    const std::string t = Text(Middle(c.years));
    HandQuery(state, sql, [&](SQLite::Statement& q) {
        q.bind(1, GwOf(state));
        q.bind(2, t);
    });
}
void BM_SecondsPageTotal(benchmark::State& state)
{
    HistoryCase c(state);
    const QDateTime t = Middle(c.years);
    for (auto _ : state)
        benchmark::DoNotOptimize(SecondsPage(c.gatewayId, QString(), t, TPageDirection::Before).size());
}

void BM_AverageDailyEnergy(benchmark::State& state)
{
    HistoryCase c(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(AverageDailyEnergy(c.gatewayId, 1));
}
void BM_AverageDailyEnergy_Hand(benchmark::State& state)
{
    HistoryCase c(state);
    const QDateTime now = Latest(c.years).addSecs(30);
    const std::string from = Utf8(now.addDays(-31).toString(QStringLiteral("yyyy-MM-01 00:00:00")));
    const std::string to = Utf8(now.addDays(-1).toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
    HandQuery(state,
              "SELECT sum(Energy) FROM DayData WHERE ZQ52G_ID = ?1 AND Type = 1 AND CollectTime BETWEEN ?2 AND ?3"
              " GROUP BY CollectTime",
              [&](SQLite::Statement& q) {
                  q.bind(1, GwOf(state));
                  q.bind(2, from);
                  q.bind(3, to);
              });
}

void BM_FileSizePerMeterYear(benchmark::State& state)
{
    HistoryCase c(state);
    const double bytes = static_cast<double>(QFileInfo(DataPath(c.gatewayId)).size());
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes);
    state.counters["MB_per_meter_year"] = bytes / (QueryMeters * c.years) / 1e6;
    state.counters["MB_file"] = bytes / 1e6;
}

// --- ingestion -----------------------------------------------------------------------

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
                const int mod = i / 2;
                TCollectData r;
                r.ZQ52G_ID = RunGateway;
                r.ZQ52T_ID = QString::number(m);
                r.CollectTime = DateTimeToText(t);
                r.Power = LoadPower(m, mod);
                r.Energy = r.Power * 30 / 3600;
                sum += r.Energy;
                r.SumEnergy = sum;
                r.Temperature = 18;
                r.Type = 1;
                out[m - 1].seconds.append(r);
                if (i % 2 == 1) {
                    TCollectData minute = r;
                    minute.CollectTime = t.toString(QStringLiteral("yyyy-MM-dd hh:mm:00"));
                    minute.Energy = 2 * r.Energy;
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
    TCollectData rec;
    LatestRow(TStoreTable::MinuteData, RunGateway, QString(), rec); // copies the template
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

void BM_IngestDayOf8Meters(benchmark::State& state, bool oneTransaction)
{
    const auto& samples = DayOfSamples();
    TimeOfUseTariff();
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FreshRunDatabase();
        std::vector<MeterRun> runs = samples;
        state.ResumeTiming();
        std::optional<StoreRunScope> scope;
        if (oneTransaction)
            scope.emplace(RunGateway);
        for (int m = 1; m <= RunMeters; ++m) {
            MeterRun& run = runs[m - 1];
            StoreSecondRows(run.seconds);
            StoreMinuteRows(run.minutes);
            RollUpPeriods(RunGateway, QString::number(m));
            RollUpWeeks(RunGateway, QString::number(m));
            rows += run.seconds.size() + run.minutes.size() + 5;
        }
    }
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

void BM_IngestDayOf8Meters_PlainInsert(benchmark::State& state)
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
        state.ResumeTiming();
        db.exec("BEGIN");
        const auto insertAll = [&](const char* table, const TASecondData& data) {
            SQLite::Statement q(db,
                                std::string("INSERT INTO ") + table + " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
            for (const TCollectData& r : data) {
                q.bind(1, Utf8(r.ZQ52G_ID));
                q.bind(2, Utf8(r.ZQ52T_ID));
                q.bind(3, Utf8(r.CollectTime));
                q.bind(4, r.Power);
                q.bind(5, r.SumEnergy);
                q.bind(6, r.Energy);
                q.bind(7, r.Temperature);
                q.bind(8, r.Cost);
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

const char* PageBefore = "SELECT Power, CollectTime FROM SecondData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = '1'"
                         " AND CollectTime < ?2 ORDER BY CollectTime DESC LIMIT 60";
const char* PageAfter = "SELECT Power, CollectTime FROM SecondData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = '1'"
                        " AND CollectTime > ?2 ORDER BY CollectTime LIMIT 60";

} // namespace

BENCHMARK_CAPTURE(BM_IngestDayOf8Meters, BatchTransactions, false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_IngestDayOf8Meters, OneRunScope, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_IngestDayOf8Meters_PlainInsert)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LatestRow)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LatestRow_Hand)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LatestRow_ReopenEachCall)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LatestPower)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LatestPower_Hand)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeriodRowsDayOfHours)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeriodRowsDayOfHours_Hand)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HourOfMinutes)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HourOfMinutes_Hand)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypedSumsMonthOfDays)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypedSumsMonthOfDays_Hand)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SecondsPage, Before, TPageDirection::Before)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SecondsPage_Hand, Before, PageBefore)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SecondsPage, After, TPageDirection::After)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SecondsPage_Hand, After, PageAfter)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SecondsPageTotal)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AverageDailyEnergy)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AverageDailyEnergy_Hand)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FileSizePerMeterYear)->Arg(1)->Arg(3)->Iterations(1);

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
