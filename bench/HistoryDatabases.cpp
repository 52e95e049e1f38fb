#include "HistoryDatabases.h"
#include "RatioReporter.h"
#include "core/common/AppPaths.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/Environment.h"
#include "core/common/SettingKeys.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/DayFigures.h"
#include "core/store/StoreDatabase.h"
#include "core/store/TypeSpans.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUrl>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>
#include <vector>

namespace korvex::bench {

const QDateTime DataStart = MakeDateTime(2008, 1, 1);
const QString FirstLayoutGateway = QStringLiteral("00000100");
const QString WideGateway = QStringLiteral("00000805");

QString DataPath(const QString& gatewayId)
{
    return AppFilePath(QStringLiteral("data/") + DatabaseFileName(gatewayId));
}

void RemoveDatabase(const QString& gatewayId)
{
    ReleaseDatabaseConnections();
    for (const char* tail : {"", "-wal", "-shm", ".bak"})
        QFile::remove(DataPath(gatewayId) + QLatin1StringView(tail));
}

std::string Utf8(const QString& s)
{
    return s.toStdString();
}

std::string Text(const QDateTime& t)
{
    return Utf8(DateTimeToText(t));
}

double LoadPower(int meter, int minuteOfDay)
{
    return 0.6 + 0.4 * std::sin(minuteOfDay * 2 * M_PI / 1440.0) + 0.1 * meter;
}

// Eight digits, as a gateway names itself: the id is in every row and index entry.
QString HistoryGateway(int years)
{
    return QStringLiteral("%1").arg(years, 8, 10, QChar(u'0'));
}

QDateTime HistoryEnd(int years)
{
    return DataStart.addYears(years);
}

QDateTime Latest(int years)
{
    return HistoryEnd(years).addSecs(-60);
}

namespace {

double SolarPower(int minuteOfDay)
{
    return std::max(0.0, 2.0 * std::sin((minuteOfDay - 360) * M_PI / 720.0));
}

// What a history holds: its meters, of which the last generates, and whether it has seconds.
struct Shape {
    int meters = QueryMeters;
    bool seconds = true;
};

int MeterType(const Shape& shape, int meter)
{
    return meter == shape.meters ? -1 : 1;
}

QString TemplatePath()
{
    return ResourceFilePath(QStringLiteral("Model/KoData.db"));
}

// --- writing -------------------------------------------------------------------------

// The first layout, as files of it are found: heap tables with three indexes each.
void CreateFirstLayout(SQLite::Database& db)
{
    db.exec("CREATE TABLE Electricity (appliance TEXT, consumption REAL, power REAL)");
    for (const TStoreTable table : AllStoreTables)
        db.exec(Sql("CREATE TABLE %T (ZQ52G_ID TEXT NOT NULL, ZQ52T_ID TEXT NOT NULL, CollectTime TEXT NOT NULL,"
                    " Power REAL, SumEnergy REAL, Energy REAL, Temperature REAL, Cost REAL, Type INTEGER);"
                    "CREATE INDEX %T_Meter ON %T (ZQ52G_ID, ZQ52T_ID, CollectTime);"
                    "CREATE INDEX %T_Time ON %T (ZQ52G_ID, CollectTime);"
                    "CREATE INDEX %T_Type ON %T (ZQ52G_ID, Type, CollectTime);",
                    table));
}

// Samples from DataStart on as a collection run every minute writes them: for each
// meter its two 30-second rows and its minute row, then the next meter. The coarser
// tables are derived from them with INSERT … SELECT.
void WriteHistory(SQLite::Database& db, const QString& gatewayId, const QDateTime& end, const Shape& shape = {})
{
    db.exec("PRAGMA journal_mode=OFF");
    db.exec("PRAGMA synchronous=OFF");
    db.exec("PRAGMA cache_size=-1000000");
    db.exec("BEGIN");
    SQLite::Statement second(db, "INSERT OR REPLACE INTO SecondData VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, ?8)");
    SQLite::Statement minute(db, "INSERT OR REPLACE INTO MinuteData VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    const std::string gw = Utf8(gatewayId);
    std::vector<double> sum(static_cast<std::size_t>(shape.meters) + 1);
    for (QDateTime t = DataStart; t < end; t = t.addSecs(60)) {
        const std::string minuteText = Text(t);
        std::string halfText = minuteText;
        halfText[17] = '3';
        const int mod = t.time().hour() * 60 + t.time().minute();
        const double temperature = 15 + 8 * std::sin((mod - 480) * M_PI / 720.0);
        for (int m = 1; m <= shape.meters; ++m) {
            const double power = m == shape.meters ? SolarPower(mod) : LoadPower(m, mod);
            const double half = power * 30 / 3600;
            const std::string meter = std::to_string(m);
            for (const std::string* text : std::array<const std::string*, 2>{&minuteText, &halfText}) {
                sum[m] += half;
                if (!shape.seconds)
                    continue;
                second.bind(1, gw);
                second.bind(2, meter);
                second.bind(3, *text);
                second.bind(4, power);
                second.bind(5, sum[m]);
                second.bind(6, half);
                second.bind(7, temperature);
                second.bind(8, MeterType(shape, m));
                second.exec();
                second.reset();
            }
            minute.bind(1, gw);
            minute.bind(2, meter);
            minute.bind(3, minuteText);
            minute.bind(4, power);
            minute.bind(5, sum[m]);
            minute.bind(6, 2 * half);
            minute.bind(7, temperature);
            minute.bind(8, 2 * half * 0.2);
            minute.bind(9, MeterType(shape, m));
            minute.exec();
            minute.reset();
        }
    }
    const char* derive[] = {
        "INSERT INTO HourData SELECT ZQ52G_ID, ZQ52T_ID, substr(CollectTime, 1, 14) || '00:00', avg(Power),"
        " max(SumEnergy), sum(Energy), avg(Temperature), sum(Cost), Type FROM MinuteData"
        " GROUP BY ZQ52G_ID, ZQ52T_ID, substr(CollectTime, 1, 14)",
        "INSERT INTO DayData SELECT ZQ52G_ID, ZQ52T_ID, substr(CollectTime, 1, 11) || '00:00:00', avg(Power),"
        " max(SumEnergy), sum(Energy), avg(Temperature), sum(Cost), Type FROM HourData"
        " GROUP BY ZQ52G_ID, ZQ52T_ID, substr(CollectTime, 1, 11)",
        "INSERT INTO WeekData SELECT ZQ52G_ID, ZQ52T_ID, date(CollectTime, '-6 days', 'weekday 0') || ' 00:00:00',"
        " avg(Power), max(SumEnergy), sum(Energy), avg(Temperature), sum(Cost), Type FROM DayData"
        " GROUP BY ZQ52G_ID, ZQ52T_ID, date(CollectTime, '-6 days', 'weekday 0')",
        "INSERT INTO MonthData SELECT ZQ52G_ID, ZQ52T_ID, substr(CollectTime, 1, 8) || '01 00:00:00', avg(Power),"
        " max(SumEnergy), sum(Energy), avg(Temperature), sum(Cost), Type FROM DayData"
        " GROUP BY ZQ52G_ID, ZQ52T_ID, substr(CollectTime, 1, 8)",
        "INSERT INTO YearData SELECT ZQ52G_ID, ZQ52T_ID, substr(CollectTime, 1, 5) || '01-01 00:00:00', avg(Power),"
        " max(SumEnergy), sum(Energy), avg(Temperature), sum(Cost), Type FROM MonthData"
        " GROUP BY ZQ52G_ID, ZQ52T_ID, substr(CollectTime, 1, 5)",
    };
    for (const char* sql : derive)
        db.exec(sql);
    db.exec("COMMIT");
}

// Writes the file under a second name and renames it into place, so that its name only
// ever carries a whole file: fill gets a copy of the template, or an empty database.
void BuildFile(const QString& path, bool fromTemplate, const std::function<void(SQLite::Database&)>& fill)
{
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    if (fromTemplate && !QFile::copy(TemplatePath(), building))
        throw std::runtime_error("cannot copy the template");
    {
        SQLite::Database db(Utf8(building), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        fill(db);
        db.exec("PRAGMA journal_mode=WAL");
    }
    if (!QFile::rename(building, path))
        throw std::runtime_error("cannot put " + Utf8(path) + " in place");
}

// The benchmark programs share the folder: one of them generates at a time, and one
// that waited finds the file made. A lock left by a process that died is taken over.
void LockGeneration(QLockFile& lock)
{
    lock.setStaleLockTime(0); // generating outlasts any age after which a live lock would count as left
    if (lock.tryLock())
        return;
    std::fprintf(stderr, "waiting for another benchmark to finish generating ...\n");
    if (!lock.lock())
        throw std::runtime_error("cannot lock " + Utf8(lock.fileName()));
}

QString GenerationLockPath()
{
    const QString path = AppFilePath(QStringLiteral("data/generating.lock"));
    QDir().mkpath(QFileInfo(path).path());
    return path;
}

// --- checking what is there ----------------------------------------------------------

// A file's layout: its version and the text of every table and index it holds, read
// from a path or a URI.
std::vector<std::string> LayoutOf(const std::string& file)
{
    SQLite::Database db(file, SQLite::OPEN_READONLY | SQLite::OPEN_URI);
    std::vector<std::string> layout{db.execAndGet("PRAGMA user_version").getString()};
    SQLite::Statement q(db, "SELECT type || ' ' || name || ': ' || ifnull(sql, '') FROM sqlite_schema"
                            " ORDER BY type, name");
    while (q.executeStep())
        layout.push_back(q.getColumn(0).getString());
    return layout;
}

// The template is read as it stands, leaving no log or shared memory beside it.
std::vector<std::string> TemplateLayout()
{
    return LayoutOf(Utf8(QUrl::fromLocalFile(TemplatePath()).toString(QUrl::FullyEncoded)) + "?immutable=1");
}

// The file holds the history as GenerateHistory writes it: the template's layout and
// nothing beside it (no statistics), spans of both types in every table, and seconds
// from DataStart to the history's end.
bool HoldsHistory(const QString& path, int years)
{
    if (!QFileInfo::exists(path))
        return false;
    try {
        if (LayoutOf(Utf8(path)) != TemplateLayout())
            return false;
        SQLite::Database db(Utf8(path), SQLite::OPEN_READONLY);
        SQLite::Statement spans(db, "SELECT count(*), total(TableName = 'SecondData' AND First = ?2 AND Last = ?3)"
                                    " FROM TypeSpans WHERE ZQ52G_ID = ?1");
        spans.bind(1, Utf8(HistoryGateway(years)));
        spans.bind(2, Text(DataStart));
        spans.bind(3, Text(Latest(years).addSecs(30)));
        spans.executeStep();
        return spans.getColumn(0).getInt() == 2 * int(std::size(AllStoreTables)) && spans.getColumn(1).getInt() == 2;
    } catch (const SQLite::Exception&) {
        return false;
    }
}

} // namespace

void GenerateHistory(int years)
{
    static std::set<int> ready;
    if (ready.count(years))
        return;
    QLockFile lock(GenerationLockPath());
    LockGeneration(lock);
    const QString gatewayId = HistoryGateway(years);
    const QString path = DataPath(gatewayId);
    if (!HoldsHistory(path, years)) {
        RemoveDatabase(gatewayId);
        std::fprintf(stderr, "generating %d year(s) of samples for %d meters ...\n", years, QueryMeters);
        BuildFile(path, true, [&](SQLite::Database& db) {
            WriteHistory(db, gatewayId, HistoryEnd(years));
            for (const TStoreTable table : AllStoreTables)
                FillTypeSpans(db, table);
        });
    }
    ready.insert(years);
}

void UseHistory(int years)
{
    GenerateHistory(years);
    SetClock([years] { return Latest(years).addSecs(30); });
    Environment.GatewayId = HistoryGateway(years);
}

namespace {

// The wide history as UseWideHistory leaves it: the template's layout, the type spans of
// every table but the seconds, and the figures of every day.
bool HoldsWideHistory(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    try {
        if (LayoutOf(Utf8(path)) != TemplateLayout())
            return false;
        SQLite::Database db(Utf8(path), SQLite::OPEN_READONLY);
        SQLite::Statement spans(db, "SELECT count(*) FROM TypeSpans WHERE ZQ52G_ID = ?1");
        spans.bind(1, Utf8(WideGateway));
        spans.executeStep();
        SQLite::Statement days(db, "SELECT count(*) FROM GridDays WHERE ZQ52G_ID = ?1");
        days.bind(1, Utf8(WideGateway));
        days.executeStep();
        return spans.getColumn(0).getInt() == 2 * (int(std::size(AllStoreTables)) - 1)
               && days.getColumn(0).getInt() == DataStart.daysTo(DataStart.addYears(WideYears));
    } catch (const SQLite::Exception&) {
        return false;
    }
}

void ConfigureWideMeters()
{
    settings::MetNums(WideGateway).write(WideMeters);
    settings::MetElectricType(WideGateway, WideMeters).write(QStringLiteral("Generation"));
}

} // namespace

void UseWideHistory()
{
    static bool ready = false;
    ConfigureWideMeters();
    if (!ready) {
        QLockFile lock(GenerationLockPath());
        LockGeneration(lock);
        const QString path = DataPath(WideGateway);
        if (!HoldsWideHistory(path)) {
            RemoveDatabase(WideGateway);
            std::fprintf(stderr, "generating %d years of minutes for %d meters ...\n", WideYears, WideMeters);
            BuildFile(path, true, [&](SQLite::Database& db) {
                WriteHistory(db, WideGateway, DataStart.addYears(WideYears), {WideMeters, false});
                for (const TStoreTable table : AllStoreTables)
                    FillTypeSpans(db, table);
            });
            std::fprintf(stderr, "rolling up the day figures ...\n");
            while (RollUpMissingDayFigures(WideGateway, WideMeters, 366) > 0) {
            }
            ReleaseDatabaseConnections();
        }
        ready = true;
    }
    SetClock([] { return DataStart.addYears(WideYears).addSecs(-30); });
    Environment.GatewayId = WideGateway;
}

// Its name has stood for this one content since it was first made: being there is enough.
QString FirstLayoutMonth()
{
    const QString path = AppFilePath(QStringLiteral("data/first-layout-month.db"));
    QLockFile lock(GenerationLockPath());
    LockGeneration(lock);
    if (!QFileInfo::exists(path))
        BuildFile(path, false, [](SQLite::Database& db) {
            CreateFirstLayout(db);
            WriteHistory(db, FirstLayoutGateway, DataStart.addMonths(1));
        });
    return path;
}

void UseBenchFolders()
{
    SetAppDirectory(QStringLiteral(KORVEX_BENCH_DATA_DIR));
    SetResourceDirectory(QStringLiteral(KORVEX_BENCH_RUN_DIR));
}

int RunBenchmarks(int argc, char** argv)
{
    UseBenchFolders();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    ReleaseDatabaseConnections();
    return 0;
}

} // namespace korvex::bench
