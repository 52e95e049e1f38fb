// korvex-alert-year: the alert rules over a simulated year of one household.
//
// The household is the simulator's: meter 1 the house, meter 2 a second circuit with a
// heating pump whose speed follows the outside temperature (a seasonal device), meter 3
// the solar panels. On top of the curves' own noise come seeded kettles and ovens, a
// few short breaks of the collection and minutes whose power was not read, and four
// injected events: a fridge left open, a holiday week, a heater left on and a gateway
// outage. The rules run as the program runs them: the always-on check each morning at
// 06:00, the day's energy at the set hour, and the check for no data every minute. The
// report lists each alert, whether it was one of the injected events, and the false
// alerts per meter-month. Everything follows from the seed.
#include "History.h"
#include "MeterCurve.h"
#include "SimCalendar.h"
#include "core/common/Statistics.h"
#include "core/insights/AlertRules.h"
#include "core/store/DayFigures.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>
#include <array>
#include <cmath>
#include <vector>

using namespace korvex;
using namespace korvex::sim;

namespace {

constexpr int LoadMeters = 2;
constexpr int Meters = 3;
constexpr int WarmUpDays = 42; // history before the year, so that the first checks have their nights
constexpr qint64 Day = 86400;

struct Thresholds {
    double alwaysOnPercent = 50;
    double dayEnergyPercent = 50;
    int dayEnergyHour = 18;
    int noDataMinutes = 60;
};

// An injected event: when, which meter (0: the gateway), and what it does.
struct Event {
    const char* name;
    qint64 from;
    qint64 to;
    int meter;
    bool expectsAlert;
};

struct Alert {
    qint64 at;
    const char* rule;
    int meter;
    QString figures;
    const Event* event = nullptr; // the injected event it reports, if any
};

qint64 At(int year, int month, int day, int hour = 0, int minute = 0)
{
    return SecondsFromCivil({year, month, day, hour, minute, 0});
}

QString Text(qint64 t)
{
    return TimeText(t).left(16);
}

class Household {
public:
    Household(quint64 seed, qint64 yearStart)
        : m_seed(seed), m_start(yearStart - WarmUpDays * Day), m_history(seed, m_start, HistorySpans{}),
          m_events{{
              {"fridge left open", At(Year(yearStart), 6, 10, 19), At(Year(yearStart), 6, 13, 8), 1, true},
              {"holiday week", At(Year(yearStart), 8, 2), At(Year(yearStart), 8, 10), 0, false},
              {"gateway outage", At(Year(yearStart), 10, 3, 8), At(Year(yearStart), 10, 3, 14), 0, true},
              {"heater left on", At(Year(yearStart), 11, 20, 8), At(Year(yearStart), 11, 20, 20), 2, true},
          }}
    {}

    const std::array<Event, 4>& events() const { return m_events; }
    qint64 start() const { return m_start; }

    // The minute's power of a meter in kW, or nothing when it was not read.
    std::optional<double> power(int meter, qint64 minute) const
    {
        const qint64 index = FloorDiv(minute, 60);
        if (Noise(m_seed, 100 + quint64(meter), index) > 0.996) // 0.2 % of minutes
            return std::nullopt;
        if (meter == 3)
            return m_history.curve(3, MeterKind::Generation).minuteMeanPower(minute);
        double p = m_history.curve(meter, MeterKind::Load).minuteMeanPower(minute);
        const double hour = double(minute - FloorDiv(minute, Day) * Day) / 3600.0;
        if (meter == 1 && hour > 6.5 && hour < 22.0) {
            // A kettle or an oven: 2 kW for a few minutes, about six times a day.
            const qint64 slot = FloorDiv(index, 4);
            if (Noise(m_seed, 110, slot) > 0.985)
                p += 2.0;
        }
        if (meter == 2)
            p += pump(minute);
        if (holiday(minute))
            p = std::min(p, nightLevel(meter, minute)) + 0.05 * std::max(0.0, p - nightLevel(meter, minute));
        if (meter == 1 && inEvent(0, minute))
            p += 0.15; // the fridge's compressor never stops
        if (meter == 2 && inEvent(3, minute))
            p += 2.0;
        return p;
    }

    // Whether the collector got the minute in time: not during the outage, nor during
    // the short breaks of a few minutes that come about once a week.
    bool collected(qint64 minute) const
    {
        if (inEvent(2, minute))
            return false;
        const qint64 week = FloorDiv(minute, 7 * Day);
        const qint64 breakStart = week * 7 * Day + qint64((Noise(m_seed, 120, week) + 1.0) / 2.0 * 7 * Day);
        const qint64 breakLength = 60 * (5 + qint64((Noise(m_seed, 121, week) + 1.0) * 12.0)); // 5 to 29 minutes
        return minute < breakStart || minute >= breakStart + breakLength;
    }

    const Event* eventAt(qint64 t, int meter) const
    {
        for (const Event& e : m_events) {
            if (t >= e.from && t < e.to + Day && (e.meter == 0 || e.meter == meter))
                return &e;
        }
        return nullptr;
    }

private:
    static int Year(qint64 t) { return CivilFromSeconds(t).year; }

    bool inEvent(int i, qint64 t) const { return t >= m_events[i].from && t < m_events[i].to; }
    bool holiday(qint64 t) const { return inEvent(1, t); }

    // A variable-speed heating pump: 10 W for each degree the day is below 15 °C.
    double pump(qint64 minute) const
    {
        const qint64 day = FloorDiv(minute, Day) * Day;
        double mean = 0;
        for (int h = 0; h < 24; h += 3)
            mean += TemperatureAt(m_seed, day + h * 3600) / 8.0;
        return 0.010 * std::max(0.0, 15.0 - mean);
    }

    // What the meter draws with nobody at home: the least of its early morning.
    double nightLevel(int meter, qint64 minute) const
    {
        const qint64 day = FloorDiv(minute, Day) * Day;
        double least = 1e9;
        for (int m = 0; m < 360; m += 15)
            least = std::min(least, m_history.curve(meter, MeterKind::Load).minuteMeanPower(day + m * 60));
        return least + (meter == 2 ? pump(minute) : 0.0);
    }

    quint64 m_seed;
    qint64 m_start;
    History m_history;
    std::array<Event, 4> m_events;
};

struct MeterDays {
    std::vector<std::optional<double>> nights;     // each day's night always-on, kW
    std::vector<std::vector<double>> energyByHour; // each day's energy per hour, kWh
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs the alert rules over a simulated year of one household and reports the alerts raised,\n"
                       "which of them were the injected events, and the false alerts per meter-month."));
    parser.addHelpOption();
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("The simulation's seed (default 1)."),
                                        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption yearOption(QStringLiteral("year"), QStringLiteral("The year simulated (default 2025)."),
                                        QStringLiteral("YYYY"), QStringLiteral("2025"));
    const QCommandLineOption checkOption(
        QStringLiteral("check"),
        QStringLiteral("Exit 1 when an injected event is missed or the false alerts exceed one per meter-month."));
    Thresholds thresholds;
    const QCommandLineOption alwaysOnOption(
        QStringLiteral("always-on-percent"),
        QStringLiteral("The always-on alert's threshold (default %1).").arg(thresholds.alwaysOnPercent),
        QStringLiteral("PERCENT"), QString::number(thresholds.alwaysOnPercent));
    const QCommandLineOption dayEnergyOption(
        QStringLiteral("day-energy-percent"),
        QStringLiteral("The day energy alert's threshold (default %1).").arg(thresholds.dayEnergyPercent),
        QStringLiteral("PERCENT"), QString::number(thresholds.dayEnergyPercent));
    parser.addOptions({seedOption, yearOption, checkOption, alwaysOnOption, dayEnergyOption});
    parser.process(app);
    const quint64 seed = parser.value(seedOption).toULongLong();
    const int year = parser.value(yearOption).toInt();
    thresholds.alwaysOnPercent = parser.value(alwaysOnOption).toDouble();
    thresholds.dayEnergyPercent = parser.value(dayEnergyOption).toDouble();

    const qint64 yearStart = At(year, 1, 1);
    const qint64 yearEnd = At(year + 1, 1, 1);
    const Household house(seed, yearStart);
    const int days = int((yearEnd - house.start()) / Day);

    // Every day's figures as the store rolls them up: the night's 1st percentile of
    // minute power and the energy of each hour.
    std::array<MeterDays, LoadMeters + 1> meters;
    for (int m = 1; m <= LoadMeters; ++m) {
        meters[m].nights.resize(size_t(days));
        meters[m].energyByHour.assign(size_t(days), std::vector<double>(24, 0.0));
        for (int d = 0; d < days; ++d) {
            std::vector<double> night;
            for (int minute = 0; minute < 1440; ++minute) {
                const qint64 t = house.start() + d * Day + minute * 60;
                const std::optional<double> p = house.power(m, t);
                if (!p)
                    continue;
                if (minute < NightEndHour * 60)
                    night.push_back(*p);
                meters[m].energyByHour[size_t(d)][size_t(minute / 60)] += *p / 60.0;
            }
            if (night.size() >= 180)
                meters[m].nights[size_t(d)] = NearestRankPercentile(night, BaseLoadPercent);
        }
    }

    QList<Alert> alerts;
    const auto raise = [&](qint64 at, const char* rule, int meter, const QString& figures) {
        if (at >= yearStart)
            alerts.append({at, rule, meter, figures, house.eventAt(at, meter)});
    };
    for (int d = BaseLoadNights + 2; d < days; ++d) {
        const qint64 dayStart = house.start() + d * Day;
        for (int m = 1; m <= LoadMeters; ++m) {
            std::vector<std::optional<double>> nights;
            for (int back = 0; back <= BaseLoadNights + 1; ++back)
                nights.push_back(meters[m].nights[size_t(d - back)]);
            const TBaseLoadCheck night = CheckBaseLoad(nights, thresholds.alwaysOnPercent);
            if (night.Raised)
                raise(dayStart + NightEndHour * 3600, "always-on", m,
                      QStringLiteral("%1 W against a median of %2 W")
                          .arg(*night.LastNight * 1000, 0, 'f', 0)
                          .arg(*night.Median * 1000, 0, 'f', 0));

            const auto energyTo = [&](int day) {
                double sum = 0;
                for (int h = 0; h < thresholds.dayEnergyHour; ++h)
                    sum += meters[m].energyByHour[size_t(day)][size_t(h)];
                return sum;
            };
            std::vector<std::optional<double>> weekdays;
            for (int w = 1; w <= SameWeekdays; ++w)
                weekdays.push_back(d - 7 * w >= 0 ? std::optional(energyTo(d - 7 * w)) : std::nullopt);
            const TDayEnergyCheck energy = CheckDayEnergy(energyTo(d), weekdays, thresholds.dayEnergyPercent);
            if (energy.Raised)
                raise(dayStart + thresholds.dayEnergyHour * 3600, "day energy", m,
                      QStringLiteral("%1 kWh by %2:00 against %3 kWh")
                          .arg(*energy.Today, 0, 'f', 2)
                          .arg(thresholds.dayEnergyHour)
                          .arg(*energy.Average, 0, 'f', 2));
        }
    }
    // The collection every minute; an outage is said once.
    std::optional<QDateTime> newest;
    bool said = false;
    for (qint64 t = house.start(); t < yearEnd; t += 60) {
        const QDateTime now = QDateTime::fromSecsSinceEpoch(t, Qt::UTC);
        if (house.collected(t)) {
            newest = now.addSecs(-60);
            said = false;
        } else if (!said && NoDataFor(newest, now, thresholds.noDataMinutes)) {
            said = true;
            raise(t, "no data", 0, QStringLiteral("nothing since %1").arg(Text(newest->toSecsSinceEpoch())));
        }
    }

    QTextStream out(stdout);
    out << "Simulated year " << year << ", seed " << seed << ": thresholds always-on +" << thresholds.alwaysOnPercent
        << " %, day energy +" << thresholds.dayEnergyPercent << " % at " << thresholds.dayEnergyHour << ":00, no data "
        << thresholds.noDataMinutes << " min\n\n";
    int injected = 0;
    for (const Alert& a : alerts) {
        out << Text(a.at) << "  " << QString::fromLatin1(a.rule).leftJustified(11)
            << (a.meter ? QStringLiteral("meter %1").arg(a.meter) : QStringLiteral("gateway")) << "  " << a.figures
            << "  "
            << (a.event && a.event->expectsAlert ? QStringLiteral("[%1]").arg(QLatin1StringView(a.event->name))
                                                 : QStringLiteral("FALSE"))
            << "\n";
        injected += a.event && a.event->expectsAlert ? 1 : 0;
    }
    int missed = 0;
    out << "\nInjected events:\n";
    for (const Event& e : house.events()) {
        int found = 0;
        for (const Alert& a : alerts)
            found += a.event == &e ? 1 : 0;
        const bool ok = e.expectsAlert ? found > 0 : found == 0;
        missed += ok ? 0 : 1;
        out << "  " << QString::fromLatin1(e.name).leftJustified(18) << Text(e.from) << " to " << Text(e.to) << ": "
            << found << (found == 1 ? " alert" : " alerts") << (e.expectsAlert ? "" : " (none expected)")
            << (ok ? "" : "  MISSED") << "\n";
    }
    const int falseAlerts = int(alerts.size()) - injected;
    const double meterMonths = LoadMeters * 12.0;
    out << "\nAlerts raised: " << alerts.size() << ", of them the injected events: " << injected
        << ", false: " << falseAlerts << " (" << QString::number(falseAlerts / meterMonths, 'f', 2)
        << " per meter-month over " << LoadMeters << " load meters)\n";
    if (parser.isSet(checkOption) && (missed > 0 || falseAlerts > meterMonths))
        return 1;
    return 0;
}
