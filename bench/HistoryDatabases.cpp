#include "HistoryDatabases.h"
#include "core/common/AppPaths.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/Environment.h"
#include "core/store/DatabaseFiles.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace korvex::bench {

const QDateTime DataStart = MakeDateTime(2008, 1, 1);

QString DataPath(const QString& gatewayId)
{
    return AppFilePath(QStringLiteral("data/") + DatabaseFileName(gatewayId));
}

std::string Utf8(const QString& s)
{
    return s.toStdString();
}

double LoadPower(int meter, int minuteOfDay)
{
    return 0.6 + 0.4 * std::sin(minuteOfDay * 2 * M_PI / 1440.0) + 0.1 * meter;
}

double SolarPower(int minuteOfDay)
{
    return std::max(0.0, 2.0 * std::sin((minuteOfDay - 360) * M_PI / 720.0));
}

int MeterType(int meter)
{
    return meter == QueryMeters ? -1 : 1;
}

QString HistoryGateway(int years)
{
    return QStringLiteral("Y%1").arg(years);
}

QDateTime HistoryEnd(int years)
{
    return DataStart.addYears(years);
}

// 30-second and minute rows written with one prepared statement each in one
// transaction; the coarser tables are derived from them with INSERT … SELECT.
void GenerateHistory(int years)
{
    const QString gatewayId = HistoryGateway(years);
    const QString path = DataPath(gatewayId);
    if (QFileInfo::exists(path))
        return;
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    QDir().mkpath(QFileInfo(path).path());
    if (!QFile::copy(ResourceFilePath(QStringLiteral("Model/KoData.db")), building))
        throw std::runtime_error("cannot copy the template");
    std::fprintf(stderr, "generating %d year(s) of samples for %d meters ...\n", years, QueryMeters);
    {
        SQLite::Database db(Utf8(building), SQLite::OPEN_READWRITE);
        db.exec("PRAGMA journal_mode=OFF");
        db.exec("PRAGMA synchronous=OFF");
        db.exec("PRAGMA cache_size=-1000000");
        db.exec("BEGIN");
        SQLite::Statement second(db, "INSERT INTO SecondData VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, ?8)");
        SQLite::Statement minute(db, "INSERT INTO MinuteData VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        const std::string gw = Utf8(gatewayId);
        double sum[QueryMeters + 1] = {};
        const QDateTime end = HistoryEnd(years);
        for (QDateTime t = DataStart; t < end; t = t.addSecs(60)) {
            const std::string minuteText = Utf8(DateTimeToText(t));
            std::string halfText = minuteText;
            halfText[17] = '3';
            const int mod = t.time().hour() * 60 + t.time().minute();
            const double temperature = 15 + 8 * std::sin((mod - 480) * M_PI / 720.0);
            for (int m = 1; m <= QueryMeters; ++m) {
                const double power = m == QueryMeters ? SolarPower(mod) : LoadPower(m, mod);
                const double half = power * 30 / 3600;
                const std::string meter = std::to_string(m);
                for (const std::string* text : std::array<const std::string*, 2>{&minuteText, &halfText}) {
                    sum[m] += half;
                    second.bind(1, gw);
                    second.bind(2, meter);
                    second.bind(3, *text);
                    second.bind(4, power);
                    second.bind(5, sum[m]);
                    second.bind(6, half);
                    second.bind(7, temperature);
                    second.bind(8, MeterType(m));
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
                minute.bind(9, MeterType(m));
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
        db.exec("ANALYZE");
        db.exec("PRAGMA journal_mode=WAL");
    }
    QFile::rename(building, path);
}

void UseHistory(int years)
{
    GenerateHistory(years);
    SetClock([years] { return Latest(years).addSecs(30); });
    Environment.GatewayId = HistoryGateway(years);
}

QDateTime Latest(int years)
{
    return HistoryEnd(years).addSecs(-60);
}

QDateTime Middle(int years)
{
    return DataStart.addDays(years * 365 / 2).addSecs(12 * 3600 + 15);
}

int RunBenchmarks(int argc, char** argv)
{
    SetAppDirectory(QStringLiteral(KORVEX_BENCH_DATA_DIR));
    SetResourceDirectory(QStringLiteral(KORVEX_BENCH_RUN_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReleaseDatabaseConnections();
    return 0;
}

} // namespace korvex::bench
