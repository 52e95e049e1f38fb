#pragma once
// An application folder with one configured gateway of two meters, a fixed clock,
// and short ways to make replies and to read what the store holds.
#include "Figure.h"
#include "TestHome.h"
#include "core/collect/CollectBuffers.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/Environment.h"
#include "core/common/IniFile.h"
#include "core/common/Settings.h"
#include "core/link/Protocol.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/Ingestion.h"
#include "core/store/StoreTables.h"
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

namespace korvex::test {

inline const QString Gw = QStringLiteral("GW1");

inline QString T(const char* text)
{
    return QString::fromUtf8(text);
}

// A measurement reply item: the count, then the records.
inline TProtocolData Reply(const char* key, std::initializer_list<const char*> records)
{
    // Two records a and b give the values "2", a, b.
    TProtocolData item{T(key), {QString::number(records.size())}};
    for (const char* r : records)
        item.Values << T(r);
    return item;
}

// A stored row of the gateway Gw with its figures named:
// Row({.meter = "1", .time = "2026-12-20 10:00:00", .sumEnergy = 100}).
struct RowFigures {
    const char* meter = "1";
    const char* time = "";
    double sumEnergy = 0.0;
    double energy = 0.0;
    double power = 0.0;
    double temperature = 0.0;
};

inline TCollectData Row(const RowFigures& f)
{
    TCollectData r;
    r.ZQ52G_ID = Gw;
    r.ZQ52T_ID = T(f.meter);
    r.CollectTime = T(f.time);
    r.Power = f.power;
    r.SumEnergy = f.sumEnergy;
    r.Energy = f.energy;
    r.Temperature = f.temperature;
    r.Type = 1;
    return r;
}

// A time text as the seconds a run works with.
inline qint64 At(const char* text)
{
    return TextToSeconds(T(text));
}

// What a buffer holds, as rows of the meter, so that a test reads it as it reads the store.
inline QList<TCollectData> HeldRows(const QList<TimedValue>& values, bool power)
{
    QList<TCollectData> rows;
    for (const TimedValue& v : values) {
        TCollectData r;
        r.CollectTime = SecondsToText(v.At);
        if (power)
            r.Power = v.Value;
        else
            r.SumEnergy = v.Value;
        rows << r;
    }
    return rows;
}
inline QList<TCollectData> HeldRows(const QList<MinuteReading>& readings)
{
    QList<TCollectData> rows;
    for (const MinuteReading& m : readings) {
        TCollectData r;
        r.CollectTime = SecondsToText(m.At);
        r.SumEnergy = m.SumEnergy;
        r.Temperature = m.Temperature;
        rows << r;
    }
    return rows;
}
// The temperatures of the run's samples, in order.
inline QList<double> Temperatures(const CollectBuffers& b)
{
    QList<double> values;
    for (const TimedValue& s : b.TemperatureData)
        values << s.Value;
    return values;
}

class CollectTest : public ::testing::Test {
protected:
    CollectTest() : clock(MakeDateTime(2026, 12, 20, 10, 30)) {}

    void SetUp() override
    {
        Environment = TEnvironment();
        const QString section = GatewayKeySection(Gw);
        // The settings point both ways: the MAC section names the gateway, and the gateway's
        // section names the MAC.
        WriteNetwork(QStringLiteral("MAC-00-04-A3-00-00-01"), QStringLiteral("ip"), QStringLiteral("127.0.0.1"));
        WriteNetwork(QStringLiteral("MAC-00-04-A3-00-00-01"), QStringLiteral("GatewayID"), Gw);
        WriteNetwork(section, QStringLiteral("MacAddress"), QStringLiteral("MAC-00-04-A3-00-00-01"));
        WriteNetwork(section, QStringLiteral("MetNums"), QStringLiteral("2"));
        SelectGateway(QStringLiteral("MAC-00-04-A3-00-00-01"), Gw);
        buffers.GatewayId = Gw;
        // One entry per meter, to match the MetNums of 2 written above.
        buffers.MetData.resize(2);
    }
    void TearDown() override
    {
        // The folder goes with home, which is destroyed after TearDown(); a database file still
        // open could not be deleted on Windows.
        ReleaseDatabaseConnections();
        Environment = TEnvironment();
    }

    QString dbPath() const { return home.file(QStringLiteral("data/") + DatabaseFileName(Gw)); }

    // Every row of a table, by meter and time, straight from the file.
    QList<TCollectData> stored(TStoreTable table) const
    {
        if (!QFileInfo::exists(dbPath()))
            return {};
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, std::string("SELECT ZQ52T_ID, CollectTime, Power, SumEnergy, Energy, Temperature,"
                                            " Cost, Type FROM ")
                                    + TableName(table) + " ORDER BY ZQ52T_ID, CollectTime");
        QList<TCollectData> rows;
        while (q.executeStep()) {
            TCollectData r;
            r.ZQ52G_ID = Gw;
            r.ZQ52T_ID = QString::fromUtf8(q.getColumn(0).getText());
            r.CollectTime = QString::fromUtf8(q.getColumn(1).getText());
            // NULL, the store's unknown, as nothing.
            const auto figure = [&q](int i) {
                return q.getColumn(i).isNull() ? std::nullopt : std::optional<double>(q.getColumn(i).getDouble());
            };
            r.Power = figure(2);
            r.SumEnergy = q.getColumn(3).getDouble();
            r.Energy = figure(4);
            r.Temperature = figure(5);
            r.Cost = figure(6);
            r.Type = q.getColumn(7).getInt();
            rows.append(r);
        }
        return rows;
    }
    QStringList times(TStoreTable table, const char* meter = "1") const
    {
        QStringList result;
        for (const TCollectData& r : stored(table)) {
            if (r.ZQ52T_ID == T(meter))
                result << r.CollectTime;
        }
        return result;
    }
    void execSql(const char* sql) const
    {
        DatabaseConnectionString(DatabaseFileName(Gw)); // made from the template when missing
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec(sql);
    }
    // The exception-log lines since the last call; the test expected them.
    QString exceptionLog() { return home.takeExceptionLog(); }

    // Declared first, so it is destroyed after the other members of the fixture.
    TempHome home;
    FixedClock clock;
    RecordingMessages messages;
    CollectBuffers buffers;
};

} // namespace korvex::test
