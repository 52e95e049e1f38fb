// Two runs 13 days apart against a gateway that keeps an hour of samples, a day of
// minutes and 7 days of hours: under every tariff the rows after the break hold what
// their periods measured, the break's energy is unknown where nothing measured it and
// carried by the coarser rows, and no cost is counted twice.
#include "E2EFixture.h"
#include "Figure.h"
#include <cmath>

namespace korvex::test {
namespace {

using Outcome = CollectionResult::Outcome;
using enum TStoreTable;

// One stored row of a meter, with its unknown figures as NULL.
struct Stored {
    QString time;
    double sumEnergy = 0;
    std::optional<double> power, energy, cost;
};

QDateTime At(const QString& time)
{
    return TextToDateTime(time);
}

// The start of the period a row's reading closes: the sample 30 s before a seconds row.
QDateTime PeriodStart(TStoreTable table, const QString& time)
{
    return table == SecondData ? At(time).addSecs(-30) : At(time);
}

QDateTime PeriodEnd(TStoreTable table, const QString& time)
{
    const QDateTime t = At(time);
    switch (table) {
    case SecondData:
        return t;
    case MinuteData:
        return t.addSecs(60);
    case HourData:
        return t.addSecs(3600);
    case DayData:
        return t.addDays(1);
    case MonthData:
        return t.addMonths(1);
    default:
        return t.addYears(1);
    }
}

class ThirteenDayBreak : public E2ETest, public ::testing::WithParamInterface<quint8> {
protected:
    ThirteenDayBreak() : E2ETest(70 + GetParam()) {}

    void SetUp() override
    {
        E2ETest::SetUp();
        Environment.Tariff.newest().Prices.Mode = GetParam();
        Environment.Tariff.newest().Prices.SimpleRate = 0.25;
        Environment.Tariff.newest().Prices.TierCount = 4;
        Environment.Tariff.newest().Prices.TieredThresholds = {100, 200, 300, 0};
        Environment.Tariff.newest().Prices.TieredRates = {0.1, 0.2, 0.3, 0.4};
        // Rate 1 (the base) 0.25, rate 2 0.40 from 07:00 to 19:00 every day.
        Environment.Tariff.newest().Prices.RateCount = 2;
        Environment.Tariff.newest().Prices.Rates[0].Cost = 0.25;
        Environment.Tariff.newest().Prices.Rates[1].Cost = 0.4;
        Environment.Tariff.newest().Prices.Rates[1].StartTime = MakeDateTime(2011, 1, 1, 7);
        Environment.Tariff.newest().Prices.Rates[1].EndTime = MakeDateTime(2011, 1, 1, 19);
    }

    QList<Stored> rows(TStoreTable table, int meter, const std::string& where = "1") const
    {
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, std::string("SELECT CollectTime, SumEnergy, Power, Energy, Cost FROM ")
                                    + TableName(table) + " WHERE ZQ52T_ID = ? AND " + where + " ORDER BY CollectTime");
        q.bind(1, std::to_string(meter));
        const auto figure = [&q](int i) {
            return q.getColumn(i).isNull() ? std::nullopt : std::optional<double>(q.getColumn(i).getDouble());
        };
        QList<Stored> out;
        while (q.executeStep())
            out.append({QString::fromUtf8(q.getColumn(0).getText()), q.getColumn(1).getDouble(), figure(2), figure(3),
                        figure(4)});
        return out;
    }
    double reading(int meter, const QDateTime& t) const
    {
        return sim.readingAt(meter, *sim::ParseTimeText(DateTimeToText(t)));
    }
};

TEST_P(ThirteenDayBreak, EachRowHoldsWhatItsPeriodMeasuredAndEachCostIsCountedOnce)
{
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    advance(13 * 86400); // 2027-01-02 10:30
    const CollectionResult second = rig.run(Id);
    ASSERT_EQ(second.outcome, Outcome::Stored) << second.message.toStdString();

    for (int meter = 1; meter <= Meters; ++meter) {
        SCOPED_TRACE(meter);
        // The oldest new row of each table follows the break: nothing measured its period.
        const struct {
            TStoreTable table;
            const char* firstAfterBreak;
        } breaks[] = {
            {SecondData, "2027-01-02 09:30:30"},
            {MinuteData, "2027-01-01 10:30:00"},
            {HourData, "2026-12-26 10:00:00"},
        };
        for (const auto& b : breaks) {
            SCOPED_TRACE(TableName(b.table));
            const QList<Stored> after = rows(b.table, meter, "CollectTime >= '2026-12-21'");
            ASSERT_FALSE(after.isEmpty());
            EXPECT_EQ(after.first().time, T(b.firstAfterBreak));
            EXPECT_EQ(after.first().energy, std::nullopt);
            EXPECT_EQ(after.first().cost, std::nullopt);
            if (b.table == HourData) {
                EXPECT_EQ(after.first().power, std::nullopt); // an hour reading's power is its energy's
            }
            ASSERT_GE(after.size(), 2);
            EXPECT_TRUE(after[1].energy.has_value());
        }

        // No row holds more than its meter drew in its period: every known energy is the
        // growth of the meter's reading over it, to the reading the row holds.
        for (const TStoreTable table : {SecondData, MinuteData, HourData, DayData, MonthData, YearData}) {
            SCOPED_TRACE(TableName(table));
            for (const Stored& r : rows(table, meter)) {
                EXPECT_LE(r.sumEnergy, reading(meter, PeriodEnd(table, r.time)) + 1e-3) << r.time.toStdString();
                if (r.energy) {
                    EXPECT_NEAR(*r.energy, r.sumEnergy - reading(meter, PeriodStart(table, r.time)), 2e-3)
                        << r.time.toStdString();
                    EXPECT_GE(*r.energy, 0.0) << r.time.toStdString();
                }
                if (!r.energy) {
                    EXPECT_EQ(r.cost, std::nullopt) << r.time.toStdString();
                }
            }
        }

        // Every week that has day rows has its week row, the weeks of the break too, adding
        // up its days.
        {
            SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
            SQLite::Statement weeks(
                db, "SELECT w.CollectTime, w.Energy, (SELECT total(d.Energy) FROM DayData d WHERE d.ZQ52T_ID ="
                    " w.ZQ52T_ID AND d.CollectTime >= w.CollectTime AND d.CollectTime < datetime(w.CollectTime,"
                    " '+7 days')) FROM WeekData w WHERE w.ZQ52T_ID = ? ORDER BY w.CollectTime");
            weeks.bind(1, std::to_string(meter));
            QStringList times;
            while (weeks.executeStep()) {
                times << QString::fromUtf8(weeks.getColumn(0).getText());
                EXPECT_NEAR(weeks.getColumn(1).getDouble(), weeks.getColumn(2).getDouble(), 1e-6)
                    << times.last().toStdString();
            }
            // The 63 days before the first run and the 13 days to the second: the weeks
            // from Sunday 18 October 2026 to the one of Saturday 2 January, 11 weeks.
            EXPECT_EQ(times.size(), 11);
            EXPECT_EQ(times.value(0), T("2026-10-18 00:00:00"));
            EXPECT_EQ(times.value(10), T("2026-12-27 00:00:00"));
        }

        // The temperature samples of a run reach back an hour: older hours, and the years,
        // hold none and so have no temperature, not the nearest sample's.
        EXPECT_TRUE(rows(YearData, meter, "CollectTime < '2026-01-01' AND Temperature IS NOT NULL").isEmpty());
        EXPECT_TRUE(rows(HourData, meter,
                         "CollectTime > '2026-12-20 10:00:00' AND CollectTime < '2027-01-02 09:00:00'"
                         " AND Temperature IS NOT NULL")
                        .isEmpty());
        EXPECT_TRUE(rows(HourData, meter, "CollectTime >= '2027-01-02 09:00:00' AND Temperature IS NULL").isEmpty());

        // A day's known hours and its unknown share add up to the day: the share is the
        // energy of the hours no known row holds. 26 December: 00:00 to 10:00 are gone
        // from the gateway, 10:00 follows the break.
        const auto hoursOf = [&](const QString& day) {
            const std::string date = day.left(10).toStdString();
            return rows(HourData, meter,
                        "CollectTime >= '" + date + " 00:00:00' AND CollectTime <= '" + date
                            + " 23:00:00' AND Energy IS NOT NULL");
        };
        for (const Stored& day : rows(DayData, meter, "CollectTime >= '2026-12-26' AND CollectTime < '2027-01-02'")) {
            SCOPED_TRACE(day.time.toStdString());
            ASSERT_TRUE(day.energy.has_value());
            double known = 0, knownCost = 0;
            for (const Stored& h : hoursOf(day.time)) {
                known += *h.energy;
                knownCost += h.cost.value_or(0);
            }
            const QDateTime start = At(day.time);
            const double share = *day.energy - known;
            const double expectedShare = day.time.startsWith(u"2026-12-26")
                                             ? reading(meter, start.addSecs(11 * 3600)) - reading(meter, start)
                                             : 0.0;
            EXPECT_NEAR(share, expectedShare, 24 * 2e-3);
            // The day's cost counts each hour once: under time of use its known hours' and
            // the share at the base rate; under a flat price its energy's.
            if (meter == 2)
                continue; // a generation meter's value follows its own code
            if (GetParam() == TimeOfUse) {
                EXPECT_NEAR(Value(day.cost), knownCost + std::max(0.0, share) * 0.25, 2e-3);
            } else if (GetParam() == Simple) {
                EXPECT_NEAR(Value(day.cost), *day.energy * 0.25, 1e-3);
            }
            EXPECT_LE(Value(day.cost), *day.energy * 0.4 + 1e-3); // never more than every kWh at the dearest price
        }
        // The month of the break costs its days, each once.
        if (meter != 2 && GetParam() != Tiered) {
            double days = 0;
            for (const Stored& d : rows(DayData, meter, "CollectTime LIKE '2026-12-%'"))
                days += d.cost.value_or(0);
            const QList<Stored> december = rows(MonthData, meter, "CollectTime = '2026-12-01 00:00:00'");
            ASSERT_EQ(december.size(), 1);
            EXPECT_NEAR(Value(december[0].cost), days, 1e-2);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTariff, ThirteenDayBreak, ::testing::Values(Simple, Tiered, TimeOfUse),
                         [](const ::testing::TestParamInfo<quint8>& tariff) {
                             return std::string(tariff.param == Simple   ? "Flat"
                                                : tariff.param == Tiered ? "Tiered"
                                                                         : "TimeOfUse");
                         });

} // namespace
} // namespace korvex::test
