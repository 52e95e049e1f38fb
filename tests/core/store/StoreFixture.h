#pragma once
// A temporary application folder with the built template, a fixed clock, recorded
// messages, and short ways to write and read rows directly.
#include "Figure.h"
#include "TestHome.h"
#include "core/common/Calendar.h"
#include "core/common/Environment.h"
#include "core/common/Settings.h"
#include "core/store/CollectData.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/StoreTables.h"
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

namespace korvex::test {

inline const QString Gw = QStringLiteral("GW1");

inline QString T(const char* text)
{
    return QString::fromLatin1(text);
}

// A row of the gateway Gw with its figures named, so that a reader sees which number is
// which: Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .sumEnergy = 27371}).
struct RowFigures {
    const char* meter = "1";
    const char* time = "";
    double power = 0.0;
    double sumEnergy = 0.0;
    double energy = 0.0;
    double temperature = 20.0;
    double cost = 0.0;
    int type = 1;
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
    r.Cost = f.cost;
    r.Type = f.type;
    return r;
}

// The CollectTime of each row, in order.
inline QStringList Times(const QList<TCollectData>& rows)
{
    QStringList times;
    for (const TCollectData& r : rows)
        times << r.CollectTime;
    return times;
}

class StoreTest : public ::testing::Test {
protected:
    StoreTest() : clock(MakeDateTime(2011, 3, 16, 10, 30)) {}

    void SetUp() override
    {
        Environment = TEnvironment();
        Environment.GatewayId = Gw;
    }
    void TearDown() override
    {
        ReleaseDatabaseConnections();
        Environment = TEnvironment();
    }

    QString dbPath(const QString& gatewayId = Gw) const
    {
        return home.file(QStringLiteral("data/") + DatabaseFileName(gatewayId));
    }

    // Every row of a table, straight from the file, by meter and time.
    QList<TCollectData> stored(TStoreTable table, const QString& gatewayId = Gw) const
    {
        SQLite::Database db(dbPath(gatewayId).toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, std::string("SELECT ZQ52G_ID, ZQ52T_ID, CollectTime, Power, SumEnergy, Energy,"
                                            " Temperature, Cost, Type FROM ")
                                    + TableName(table) + " ORDER BY ZQ52T_ID, CollectTime");
        QList<TCollectData> rows;
        while (q.executeStep()) {
            TCollectData r;
            r.ZQ52G_ID = QString::fromUtf8(q.getColumn(0).getText());
            r.ZQ52T_ID = QString::fromUtf8(q.getColumn(1).getText());
            r.CollectTime = QString::fromUtf8(q.getColumn(2).getText());
            // NULL, the store's unknown, as nothing.
            const auto figure = [&q](int i) {
                return q.getColumn(i).isNull() ? std::nullopt : std::optional<double>(q.getColumn(i).getDouble());
            };
            r.Power = figure(3);
            r.SumEnergy = q.getColumn(4).getDouble();
            r.Energy = figure(5);
            r.Temperature = figure(6);
            r.Cost = figure(7);
            r.Type = q.getColumn(8).getInt();
            rows.append(r);
        }
        return rows;
    }

    // Time of use: rate 1 (the base) 0.1, rate 2 0.5 from 07:00 to 09:00 every day.
    static void timeOfUse()
    {
        Environment.Tariff.newest().Prices.Mode = TimeOfUse;
        Environment.Tariff.newest().Prices.RateCount = 2;
        Environment.Tariff.newest().Prices.Rates[0].Cost = 0.1;
        Environment.Tariff.newest().Prices.Rates[1].Cost = 0.5;
        Environment.Tariff.newest().Prices.Rates[1].StartTime = MakeDateTime(2011, 4, 23, 7, 0);
        Environment.Tariff.newest().Prices.Rates[1].EndTime = MakeDateTime(2011, 4, 23, 9, 0);
    }

    // A meter of a type; the generation factor through its own code.
    void setMeterCodes(int meter, int electricType, int generationFactor) const
    {
        const QString section = GatewayKeySection(Gw);
        const QString electricName = QStringLiteral("Kind%1").arg(meter);
        const QString generationName = QStringLiteral("Factor%1").arg(meter);
        WriteNetwork(section, QStringLiteral("Met%1_ElectricType").arg(meter), electricName);
        WriteNetwork(section, QStringLiteral("Met%1_LoadOrGenerationType").arg(meter), generationName);
        WriteNetwork(QStringLiteral("const"), electricName, QString::number(electricType));
        WriteNetwork(QStringLiteral("const"), generationName, QString::number(generationFactor));
    }

    TempHome home;
    RecordingMessages messages;
    FixedClock clock;
};

} // namespace korvex::test
