#include "core/collect/CollectionSteps.h"
#include "core/collect/StoredNewest.h"
#include "core/common/Calendar.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include "core/link/Messages.h"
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

std::array<QString, 7> MissingSince(CollectBuffers& buffers, int meters, const QString& lastUpdateTime)
{
    std::array<QString, 7> since;
    if (lastUpdateTime.isEmpty())
        return since;
    TextToDateTime(lastUpdateTime); // a text that is no time is reported, not compared
    // The oldest of the meters' newest rows, or LastUpdateTime when older; empty when a meter has none.
    const auto reachBack = [&](TStoreTable table) {
        QString oldest = lastUpdateTime;
        for (int n = 1; n <= meters; ++n) {
            const QString newest = NewestStored(buffers, table, QString::number(n)).CollectTime;
            if (newest.isEmpty())
                return QString();
            oldest = std::min(oldest, newest);
        }
        return oldest;
    };
    since[1] = reachBack(TStoreTable::SecondData);
    since[2] = reachBack(TStoreTable::MinuteData);
    since[3] = reachBack(TStoreTable::HourData);
    since[4] = reachBack(TStoreTable::DayData);
    if (!since[1].isEmpty() && !since[2].isEmpty())
        since[0] = std::min(since[1], since[2]);
    return since;
}

std::array<int, 7> StepCounts(const std::array<std::optional<qint64>, 7>& elapsedSeconds,
                              const SampleIntervals& intervals)
{
    const auto count = [&](size_t step, qint64 perRecord, int margin) {
        const std::optional<qint64> e = elapsedSeconds[step];
        return e ? Clamped(CeilDiv(*e, perRecord) + margin) : 0;
    };
    return {count(0, intervals.sensor, 10),
            count(1, intervals.meter, 10),
            count(2, 60, 10),
            count(3, 3600, 0),
            count(4, 86400, 0),
            0,
            0};
}

TArrayProtocolData StepItems(const CollectStep& step, int meters, int count)
{
    TArrayProtocolData items;
    const QStringList value{QString::number(count)};
    if (!step.perMeter) {
        for (const StepRequest& request : step.requests)
            items.append({QString::fromLatin1(request.key), value});
        return items;
    }
    for (int n = 1; n <= meters; ++n) {
        for (const StepRequest& request : step.requests)
            items.append({QString::fromLatin1(request.key) + QString::number(n), value});
    }
    return items;
}

} // namespace korvex
