#include "core/collect/CollectionSteps.h"
#include "core/collect/StoredNewest.h"
#include "core/common/Calendar.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include "core/link/Messages.h"
#include "core/store/LateTemperatures.h"
#include <algorithm>

namespace korvex {

const std::array<CollectStep, 7>& CollectSteps()
{
    static const std::array<CollectStep, 7> steps = {{
        {{{"GETTEMPERATURE", WM_REPLY_TEMPERATURE}}, false, 40},
        {{{"GETREADING", WM_REPLY_READING}, {"GETDEMAND", WM_REPLY_DEMAND}}, true, 40},
        {{{"GETMINREADING", WM_REPLY_MINREADING}, {"GETMINDEMAND", WM_REPLY_MINDEMAND}}, true, 40},
        {{{"GETHREADING", WM_REPLY_HREADING}}, true, 40},
        {{{"GETDREADING", WM_REPLY_DREADING}}, true, 20},
        {{{"GETMREADING", WM_REPLY_MREADING}}, true, 20},
        {{{"GETYREADING", WM_REPLY_YREADING}}, true, 20},
    }};
    return steps;
}

namespace {

// An interval of zero or less cannot divide the elapsed time.
int PositiveOrDefault(const Setting<int>& interval)
{
    const int value = interval.read();
    return value > 0 ? value : interval.defaultValue();
}

// Rounds up for a of 0 or more and b above 0, so a period that has only begun still counts as a
// record: 61 s at 60 s each gives (61 + 59) / 60 = 2.
qint64 CeilDiv(qint64 a, qint64 b)
{
    return (a + b - 1) / b;
}

int Clamped(qint64 count)
{
    return int(std::min<qint64>(count, std::numeric_limits<int>::max()));
}

} // namespace

SampleIntervals ReadSampleIntervals(const QString& gatewayId)
{
    SampleIntervals intervals;
    intervals.meter = PositiveOrDefault(settings::MetSampleInterval(gatewayId));
    intervals.sensor = PositiveOrDefault(settings::SensorsSampleInterval(gatewayId));
    return intervals;
}

std::optional<qint64> SecondsSince(const QString& time, const QDateTime& now)
{
    if (time.isEmpty())
        return std::nullopt;
    // A time ahead of the clock asks for the margins only.
    return std::max<qint64>(0, TextToDateTime(time).secsTo(now));
}

std::array<QStringList, 7> MissingSince(CollectBuffers& buffers, int meters, const QString& lastUpdateTime)
{
    std::array<QStringList, 7> since;
    since[0] = QStringList{QString()};
    for (size_t k = 1; k < since.size(); ++k)
        since[k] = QStringList(meters);
    if (lastUpdateTime.isEmpty())
        return since;
    TextToDateTime(lastUpdateTime); // a text that is no time is reported, not compared
    // Each meter's newest row, or LastUpdateTime when older; empty for a meter with none.
    const auto reachBack = [&](size_t step, TStoreTable table) {
        for (int n = 1; n <= meters; ++n) {
            const QString newest = NewestStored(buffers, table, QString::number(n)).CollectTime;
            since[step][n - 1] = newest.isEmpty() ? QString() : std::min(lastUpdateTime, newest);
        }
    };
    reachBack(1, TStoreTable::SecondData);
    reachBack(2, TStoreTable::MinuteData);
    reachBack(3, TStoreTable::HourData);
    reachBack(4, TStoreTable::DayData);
    // Temperatures as far back as the samples and minutes asked of the meters that have
    // answered before: one whose samples (or minutes) are all asked for, as after a
    // first run that missed them, needs every temperature too. A meter with neither
    // stored has never answered: it takes the nearest known temperature for its
    // history, rather than make every run ask for all of them.
    QString temperatures;
    bool all = false;
    for (int n = 1; n <= meters; ++n) {
        const QStringList times{since[1][n - 1], since[2][n - 1]};
        if (times[0].isEmpty() && times[1].isEmpty())
            continue;
        for (const QString& time : times) {
            if (time.isEmpty())
                all = true;
            else if (temperatures.isEmpty() || time < temperatures)
                temperatures = time;
        }
    }
    // And as far back as stored rows lack the temperatures that came after them: a run
    // whose temperature step went unanswered left its rows without, which the gateway
    // may still hold.
    if (!all && !temperatures.isEmpty()) {
        if (const std::optional<QString> missing = TemperaturesMissingFrom(buffers.GatewayId, buffers.LatestAllowed))
            temperatures = std::min(temperatures, *missing);
    }
    since[0][0] = all ? QString() : temperatures;
    return since;
}

std::array<QList<int>, 7> StepCounts(const std::array<QList<std::optional<qint64>>, 7>& elapsedSeconds,
                                     const SampleIntervals& intervals)
{
    // Rows line up with steps 1 to 5. With a meter interval of 30 s, 100 s of missing samples give
    // 4 records plus the margin of 10, so 14 are asked for; 3601 s of hours give 2.
    const struct {
        qint64 perRecord;
        int margin;
    } records[] = {{intervals.sensor, 10}, {intervals.meter, 10}, {60, 10}, {3600, 0}, {86400, 0}};
    std::array<QList<int>, 7> counts;
    for (size_t k = 0; k < counts.size(); ++k) {
        for (const std::optional<qint64>& e : elapsedSeconds[k]) {
            // The month and year steps always ask for everything.
            const bool counted = e && k < std::size(records);
            // The condition also keeps records[k] from being read past its end for the last two
            // steps.
            counts[k].append(counted ? Clamped(CeilDiv(*e, records[k].perRecord) + records[k].margin) : 0);
        }
    }
    return counts;
}

TArrayProtocolData StepItems(const CollectStep& step, const QList<int>& counts)
{
    TArrayProtocolData items;
    if (!step.perMeter) {
        const QStringList value{QString::number(counts.value(0))};
        for (const StepRequest& request : step.requests)
            items.append({QString::fromLatin1(request.key), value});
        return items;
    }
    for (qsizetype n = 1; n <= counts.size(); ++n) {
        // Meters form the outer loop, so the second step yields GETREADING1, GETDEMAND1,
        // GETREADING2, GETDEMAND2 and so on.
        const QStringList value{QString::number(counts[n - 1])};
        for (const StepRequest& request : step.requests)
            items.append({QString::fromLatin1(request.key) + QString::number(n), value});
    }
    return items;
}

} // namespace korvex
