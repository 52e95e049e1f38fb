/*
 * Prices a gateway's stored energy between two days and turns it into bill lines and a total.
 * ReadUse gives the energy sorted by meter and time, and BillMaker::make walks it once, adding
 * each use to the sums of the tariff version valid on its day. Only after that walk are the sums
 * rounded into lines, joined by standing charge, levy and tax, with the feed-in lines last. Minute
 * rows are read just for hours in which more than one rate or price holds. BillingCycleOf works on
 * the calendar alone and needs no store.
 */
#include "core/store/Bill.h"
#include "core/common/Calendar.h"
#include "core/common/Errors.h"
#include "core/common/SettingKeys.h"
#include "core/common/TextUtils.h"
#include "core/store/DynamicPriceTable.h"
#include "core/store/StoreDatabase.h"
#include "core/tariff/TariffRules.h"
#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace korvex {

namespace {

// Energy of one meter at one time: an hour row's, or what a day row holds beyond its
// hours (a break), which is priced at the base rate.
struct Use {
    QString Meter;
    QDateTime At;
    double Energy = 0.0;
    int Type = 1;
    bool Base = false;
};

QString DayText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// Money to the cent, half away from zero, after the arithmetic's leftovers are cleared.
double Cents(double amount)
{
    // Halves move away from zero on both sides, so 0.125 becomes 0.13 and a credit of -0.125
    // becomes -0.13.
    return std::round(RoundHalfEven(amount, 6) * 100.0) / 100.0;
}

// The uses from the day from up to, but not including, the day end, sorted by meter and then time.
// The caller's running tier total depends on that order.
QList<Use> ReadUse(const QString& gatewayId, const QDate& from, const QDate& end)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    const auto read = [&](TStoreTable table) {
        StoreQuery q = store->query("SELECT ZQ52T_ID, CollectTime, Energy, Type FROM %T INDEXED BY %T_Time"
                                    " WHERE ZQ52G_ID = ?1 AND CollectTime >= ?2 AND CollectTime < ?3"
                                    " AND Energy IS NOT NULL",
                                    table);
        Bind(*q, 1, gatewayId);
        // The bounds are compared as text, which works because this fixed-width form sorts as time
        // does.
        Bind(*q, 2, DayText(from) + QStringLiteral(" 00:00:00"));
        Bind(*q, 3, DayText(end) + QStringLiteral(" 00:00:00"));
        QList<Use> rows;
        while (q->executeStep())
            rows << Use{TextOf(q->getColumn(0)), TextToDateTime(TextOf(q->getColumn(1))), q->getColumn(2).getDouble(),
                        q->getColumn(3).getInt(), false};
        return rows;
    };
    QList<Use> use = read(TStoreTable::HourData);
    QHash<QString, double> hoursOfDay; // by meter and day
    for (const Use& u : use)
        hoursOfDay[u.Meter + u'|' + DayText(u.At.date())] += u.Energy;
    for (const Use& day : read(TStoreTable::DayData)) {
        // With 8.0 kWh in the day row and 7.5 kWh in its hours, 0.5 kWh is left over and becomes a
        // use of its own. A day whose hours hold as much or more adds nothing.
        const double uncovered = day.Energy - hoursOfDay.value(day.Meter + u'|' + DayText(day.At.date()));
        // The threshold keeps the residue of adding doubles from becoming a use. The time 23:59:59
        // sorts the remainder behind the day's hours, so they fill the lower tiers first, while it
        // still counts for its own day and month.
        if (uncovered > 0.0005)
            use << Use{day.Meter, QDateTime(day.At.date(), QTime(23, 59, 59), Qt::UTC), uncovered, day.Type, true};
    }
    std::sort(use.begin(), use.end(),
              [](const Use& a, const Use& b) { return a.Meter != b.Meter ? a.Meter < b.Meter : a.At < b.At; });
    return use;
}

// A line as it adds up: a fixed unit price, or a varying one (imported prices) whose
// amount is summed and whose unit price is the average.
struct LineSum {
    QString Name;
    QString Unit = QStringLiteral("kWh");
    double Quantity = 0.0;
    double UnitPrice = 0.0;
    bool Varying = false;
    double Amount = 0.0;

    // A fixed-price line multiplies the rounded quantity, so that the figures shown agree with the
    // amount: 12.3456 kWh at 0.30 is shown as 12.346 and comes to 3.70. A varying line keeps its
    // summed amount and derives the average from the unrounded sums; a quantity that rounds to
    // zero gets the unit price 0 instead of a division.
    TBillLine line() const
    {
        TBillLine l{Name, RoundHalfEven(Quantity, 3), Unit, UnitPrice, 0.0};
        if (Varying) {
            l.Amount = Cents(Amount);
            l.UnitPrice = l.Quantity != 0.0 ? RoundHalfEven(Amount / Quantity, 5) : 0.0;
        } else {
            l.Amount = Cents(l.Quantity * UnitPrice);
        }
        return l;
    }
};

// The lines of one version, in the order they are shown.
struct VersionLines {
    // A version has one tariff mode, so the differing meanings of the key never meet in one map.
    std::map<int, LineSum> Energy; // by rate (1 …), band (0 …) or the two kinds of dynamic price
    std::map<QString, LineSum> FeedIn;
    // Counted apart from the energy lines because the levy is charged on all load, whatever its
    // rate.
    double LoadEnergy = 0.0;
    int Days = 0;
};

// Gathers its sums in members that make() does not reset, so one object makes one bill. It keeps a
// reference to the tariff, which must outlive it.
class BillMaker {
public:
    BillMaker(const TTariff& tariff, const QString& gatewayId, const QDate& from, const QDate& to)
        : m_tariff(tariff), m_gatewayId(gatewayId), m_from(from), m_to(to)
    {}

    TBill make()
    {
        TBill bill;
        bill.From = m_from;
        bill.To = m_to;
        // An invalid or reversed range gives a bill without lines, and the store is not opened.
        if (!m_from.isValid() || !m_to.isValid() || m_to < m_from)
            return bill;
        // Days are counted from the calendar, not from the rows, so a day without readings still
        // bears the standing charge. This also gives every version with a day in the bill its
        // entry in m_lines.
        for (QDate day = m_from; day <= m_to; day = day.addDays(1))
            ++m_lines[m_tariff.versionIndexOn(day)].Days;
        // Tiers count from the start of the month that holds from, whatever they count.
        const QDate scanFrom(m_from.year(), m_from.month(), 1);
        m_prices = ReadDynamicPrices(m_gatewayId, m_from.startOfDay(Qt::UTC), m_to.addDays(1).startOfDay(Qt::UTC));
        QString meter;
        QString period;
        double running = 0.0;
        QSet<QDate> daysWithUse;
        for (const Use& u : ReadUse(m_gatewayId, scanFrom, m_to.addDays(1))) {
            const int version = m_tariff.versionIndexOn(u.At.date());
            const TTariffPrices& p = m_tariff.Versions[version].Prices;
            // The key is the day, or its first seven characters (year and month). When a new
            // version takes over within the same month and both count by month, the running total
            // carries on.
            const QString periodOf = p.TierPeriod == TiersPerDay ? DayText(u.At.date()) : DayText(u.At.date()).left(7);
            if (u.Meter != meter || periodOf != period) {
                meter = u.Meter;
                period = periodOf;
                running = 0.0;
            }
            // Added before the use is priced, so addEnergy receives a total that already includes
            // this use.
            if (u.Type == 1)
                running += u.Energy;
            // Uses before the bill only advance the tier total. Leaving before m_lines is touched
            // matters: an earlier version would otherwise get an entry, and with it lines on this
            // bill.
            if (u.At.date() < m_from)
                continue;
            VersionLines& lines = m_lines[version];
            if (u.Type == 1)
                daysWithUse.insert(u.At.date());
            if (u.Type != 1) {
                addFeedIn(lines, p, u);
                continue;
            }
            lines.LoadEnergy += u.Energy;
            addEnergy(lines, p, u, running);
        }
        const bool apart = m_lines.size() > 1;
        for (const auto& [version, lines] : m_lines)
            addVersionLines(bill, version, lines, apart);
        // Added after the versions' own lines and outside addVersionLines, so feed-in does not
        // enter the amount that is taxed.
        for (const auto& [version, lines] : m_lines)
            for (const auto& [kind, sum] : lines.FeedIn)
                bill.Lines << named(sum, version, apart).line();
        for (const TBillLine& line : bill.Lines) {
            // inf or nan would print as a bill's amount.
            if (!std::isfinite(line.Amount))
                throw ConversionError(QStringLiteral("the bill's line %1 (%2 %3 at %4) comes to no amount: a price or "
                                                     "an energy is past any figure")
                                          .arg(line.Line, QString::number(line.Quantity, 'f', 3), line.Unit)
                                          .arg(line.UnitPrice));
            bill.Total += line.Amount;
        }
        // The lines are already in cents; this clears what adding them as doubles leaves behind.
        // Finite lines can still add up to infinity, hence the second check.
        bill.Total = Cents(bill.Total);
        if (!std::isfinite(bill.Total))
            throw ConversionError(QStringLiteral("the bill's total comes to no amount: its lines are past any figure"));
        // Minutes are counted for each meter's hour rows, so two meters without a price in the
        // same hour give two hours. Day remainders at the base rate add none.
        bill.BaseRateHours = m_baseMinutes / 60.0;
        // Both ends count: 1 to 31 March with load on 29 days gives 30 + 1 - 29 = 2. Days with
        // feed-in alone count as without use.
        bill.DaysWithoutUse = int(m_from.daysTo(m_to)) + 1 - int(daysWithUse.size());
        return bill;
    }

private:
    void addFeedIn(VersionLines& lines, const TTariffPrices& p, const Use& u)
    {
        // The setting is read once per meter and kept, as a meter can have thousands of hour rows.
        if (!m_kinds.contains(u.Meter))
            m_kinds.insert(u.Meter, settings::MetLoadOrGenerationType(m_gatewayId, u.Meter.toInt()).read().trimmed());
        const QString kind = m_kinds.value(u.Meter);
        LineSum& sum = lines.FeedIn[kind];
        sum.Name = kind.isEmpty() ? QStringLiteral("Feed-in") : QStringLiteral("Feed-in ") + kind;
        // The fee is negated, so a positive fee lowers the total. Meters of the same kind share
        // one line.
        sum.UnitPrice = -FeedInFeeOf(p, kind);
        sum.Quantity += u.Energy;
    }

    void addEnergy(VersionLines& lines, const TTariffPrices& p, const Use& u, double running)
    {
        switch (p.Mode) {
        case Tiered:
            // One use may cross a band's limit, and each part then goes to the line of its own
            // band.
            for (const TTierPart& part : TierParts(p, running, u.Energy)) {
                LineSum& sum = lines.Energy[part.Band];
                sum.Name = QStringLiteral("Energy band %1").arg(part.Band + 1);
                sum.UnitPrice = p.TieredRates[size_t(part.Band)];
                sum.Quantity += part.Energy;
            }
            return;
        case TimeOfUse: {
            const auto add = [&](int rate, double energy) {
                LineSum& sum = lines.Energy[rate];
                sum.Name = QStringLiteral("Energy ") + p.Rates[size_t(rate - 1)].Name;
                sum.UnitPrice = p.Rates[size_t(rate - 1)].Cost;
                sum.Quantity += energy;
            };
            // A day's remainder has no known hour, so its 23:59:59 must not choose the rate; it
            // goes to rate 1.
            if (u.Base)
                return add(1, u.Energy);
            std::array<int, 60> rates{};
            for (int m = 0; m < 60; ++m)
                rates[size_t(m)] = TariffRateIndexAt(p, m_tariff.Calendar, u.At.addSecs(60 * m));
            // With one rate all hour the split by minutes would change nothing, so the minute rows
            // are not read.
            if (std::ranges::count(rates, rates[0]) == 60)
                return add(rates[0], u.Energy);
            // A slice begins within the hour: each minute's energy at its own rate.
            const std::array<double, 60> energy = minutesOf(u);
            for (size_t m = 0; m < 60; ++m)
                add(rates[m], energy[m]);
            return;
        }
        case Dynamic: {
            LineSum& imported = lines.Energy[0];
            imported.Name = QStringLiteral("Energy at imported prices");
            imported.Varying = true;
            // Both references stay valid, since inserting into a std::map does not move its other
            // entries. A line that stays at zero is dropped in addVersionLines.
            LineSum& base = lines.Energy[1];
            base.Name = QStringLiteral("Energy at the base rate");
            base.UnitPrice = p.DynamicBaseRate;
            if (u.Base) {
                base.Quantity += u.Energy;
                return;
            }
            // Each minute at its own price: the hour's energy by its minutes where more
            // than one price holds in it.
            std::array<std::optional<double>, 60> prices;
            for (int m = 0; m < 60; ++m)
                prices[size_t(m)] = m_prices.at(u.At.addSecs(60 * m));
            std::array<double, 60> energy;
            if (std::ranges::count(prices, prices[0]) == 60)
                energy.fill(u.Energy / 60.0);
            else
                energy = minutesOf(u);
            for (size_t m = 0; m < 60; ++m) {
                // A minute without an imported price falls to the base rate and is counted for
                // BaseRateHours.
                if (prices[m]) {
                    imported.Quantity += energy[m];
                    imported.Amount += energy[m] * *prices[m];
                } else {
                    base.Quantity += energy[m];
                    ++m_baseMinutes;
                }
            }
            return;
        }
        default: {
            LineSum& sum = lines.Energy[0];
            sum.Name = QStringLiteral("Energy");
            sum.UnitPrice = p.SimpleRate;
            sum.Quantity += u.Energy;
            return;
        }
        }
    }

    // The energy of each minute of an hour row: its meter's minute rows where the store
    // holds them, and what the hour holds beyond them spread evenly over the minutes
    // without one; minute rows that hold more than their hour are scaled to it.
    std::array<double, 60> minutesOf(const Use& hour)
    {
        // Opened at the first hour that needs splitting and kept for the later ones.
        if (!m_store)
            m_store = OpenStore(m_gatewayId);
        StoreQuery q = m_store->query("SELECT CollectTime, Energy FROM %T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2"
                                      " AND CollectTime >= ?3 AND CollectTime < ?4 AND Energy IS NOT NULL",
                                      TStoreTable::MinuteData);
        Bind(*q, 1, m_gatewayId);
        Bind(*q, 2, hour.Meter);
        Bind(*q, 3, DateTimeToText(hour.At));
        Bind(*q, 4, DateTimeToText(hour.At.addSecs(3600)));
        std::array<double, 60> energy{};
        std::array<bool, 60> stored{};
        double covered = 0.0;
        while (q->executeStep()) {
            const qint64 m = hour.At.secsTo(TextToDateTime(TextOf(q->getColumn(0)))) / 60;
            const double e = std::max(0.0, q->getColumn(1).getDouble());
            // Of two rows in the same minute the first counts.
            if (m < 0 || m >= 60 || stored[size_t(m)])
                continue;
            stored[size_t(m)] = true;
            energy[size_t(m)] = e;
            covered += e;
        }
        const auto without = std::ranges::count(stored, false);
        // An hour of 1.0 kWh with 40 stored minutes holding 0.6 gives each of the other 20 minutes
        // 0.4 / 20 = 0.02.
        if (without > 0 && covered <= hour.Energy) {
            for (size_t m = 0; m < 60; ++m)
                if (!stored[m])
                    energy[m] = (hour.Energy - covered) / double(without);
        } else if (covered > 0.0) {
            // Stored minutes of 1.25 kWh in an hour of 1.0 are each multiplied by 0.8. A full set
            // of 60 that holds less than the hour is scaled up the same way, so the parts add up
            // to the hour.
            for (double& e : energy)
                e *= hour.Energy / covered;
        } else {
            energy.fill(hour.Energy / 60.0);
        }
        return energy;
    }

    // The days of the bill a version holds, to tell its lines apart.
    LineSum named(LineSum sum, int version, bool apart) const
    {
        if (!apart)
            return sum;
        const QDate validFrom = m_tariff.Versions[version].ValidFrom;
        const QDate first = validFrom.isValid() ? std::max(m_from, validFrom) : m_from;
        QDate last = m_to;
        // Relies on versions being ordered by ValidFrom: one ends the day before the next begins.
        // For a bill of 1 to 31 March and a new version from the 15th, the older one's lines read
        // 1 to 14 March.
        if (version + 1 < m_tariff.Versions.size())
            last = std::min(last, m_tariff.Versions[version + 1].ValidFrom.addDays(-1));
        sum.Name += QStringLiteral(" (%1 to %2)").arg(DayText(first), DayText(last));
        return sum;
    }

    void addVersionLines(TBill& bill, int version, const VersionLines& lines, bool apart) const
    {
        const TTariffCharges& charges = m_tariff.Versions[version].Prices.Charges;
        double taxed = 0.0;
        const auto add = [&](const LineSum& sum) {
            const TBillLine line = named(sum, version, apart).line();
            bill.Lines << line;
            taxed += line.Amount;
        };
        // Tested at the three decimals a line shows, so no line appears with a quantity of 0.000.
        for (const auto& [key, sum] : lines.Energy)
            if (RoundHalfEven(sum.Quantity, 3) != 0.0)
                add(sum);
        if (charges.StandingCharge != 0.0)
            add(LineSum{QStringLiteral("Standing charge"), QStringLiteral("day"), double(lines.Days),
                        charges.StandingCharge});
        if (charges.LevyPerKWh != 0.0)
            add(LineSum{QStringLiteral("Levy"), QStringLiteral("kWh"), lines.LoadEnergy, charges.LevyPerKWh});
        // Must come after the other lines, since it taxes the sum of their rounded amounts: 50.00
        // + 12.40 at 19% is 62.40 * 0.19 = 11.856, so 11.86.
        if (charges.TaxPercent != 0.0) {
            LineSum tax{QStringLiteral("Tax %1%").arg(charges.TaxPercent), QStringLiteral("amount"), Cents(taxed),
                        charges.TaxPercent / 100.0};
            bill.Lines << named(tax, version, apart).line();
        }
    }

    const TTariff& m_tariff;
    const QString m_gatewayId;
    const QDate m_from, m_to;
    std::map<int, VersionLines> m_lines; // by version
    QHash<QString, QString> m_kinds;     // generation kind by meter
    TDynamicPrices m_prices;
    std::shared_ptr<StoreDb> m_store; // for the minute rows of an hour
    int m_baseMinutes = 0;
};

} // namespace

TBill ComputeBill(const TTariff& tariff, const QString& gatewayId, const QDate& from, const QDate& to)
{
    return BillMaker(tariff, gatewayId, from, to).make();
}

// The first and last day, both included, of the cycle that holds the day. With start day 15, 10
// March lies in 15 February to 14 March, and 15 March opens the next cycle.
std::pair<QDate, QDate> BillingCycleOf(const TTariffCalendar& calendar, const QDate& day)
{
    const int startDay = std::clamp(calendar.CycleStartDay, 1, MaxCycleStartDay);
    QDate start(day.year(), day.month(), startDay);
    if (day.day() < startDay)
        start = start.addMonths(-1);
    return {start, start.addMonths(1).addDays(-1)};
}

} // namespace korvex
