#include "core/collect/CollectionSteps.h"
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

std::optional<qint64> SecondsSinceUpdate(const QString& lastUpdateTime, const QDateTime& now)
{
    if (lastUpdateTime.isEmpty())
        return std::nullopt;
    // A last update ahead of the clock asks for the margins only.
    return std::max<qint64>(0, TextToDateTime(lastUpdateTime).secsTo(now));
}

std::array<int, 7> StepCounts(std::optional<qint64> elapsedSeconds, const SampleIntervals& intervals)
{
    if (!elapsedSeconds)
        return {};
    const qint64 e = *elapsedSeconds;
    return {Clamped(CeilDiv(e, intervals.sensor) + 10),
            Clamped(CeilDiv(e, intervals.meter) + 10),
            Clamped(CeilDiv(e, 60) + 10),
            Clamped(CeilDiv(e, 3600)),
            Clamped(CeilDiv(e, 86400)),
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
