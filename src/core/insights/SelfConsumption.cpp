#include "core/insights/SelfConsumption.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/LocalTimes.h"
#include "core/common/Settings.h"
#include "core/store/DayFigures.h"
#include <QHash>

namespace korvex {

namespace {

QDateTime DayOf(const QDateTime& t)
{
    return MakeDateTime(t.date().year(), t.date().month(), t.date().day());
}

void Add(std::optional<GridFlows>& sum, const std::optional<GridFlows>& part)
{
    if (!part)
        return;
    if (!sum)
        sum = GridFlows{};
    *sum += *part;
}

} // namespace

double TSelfConsumption::knownShare() const
{
    if (!Flows || SpanMinutes <= 0)
        return 0.0;
    return std::min(1.0, double(Flows->Minutes) / double(SpanMinutes));
}

TSelfConsumption SelfConsumptionBetween(const QString& gatewayId, const QDateTime& from, const QDateTime& to)
{
    TSelfConsumption out;
    if (!(from < to))
        return out;
    LocalTimes clock;
    const std::optional<qint64> start = clock.utcSeconds(DateTimeToText(from));
    const std::optional<qint64> end = clock.utcSeconds(DateTimeToText(to));
    out.SpanMinutes = start && end ? (*end - *start) / 60 : from.secsTo(to) / 60;

    const int meters = MeterCount(gatewayId);
    const auto minutes = [&](const QDateTime& a, const QDateTime& b) {
        return GridFlowsBetween(gatewayId, meters, DateTimeToText(a), DateTimeToText(b.addSecs(-60)));
    };
    // The whole days inside the span, and the parts of a day at either end.
    const QDateTime firstWhole = DayOf(from) == from ? from : DayOf(from).addDays(1);
    const QDateTime endWhole = DayOf(to);
    if (!(firstWhole < endWhole)) {
        out.Flows = minutes(from, to);
        return out;
    }
    if (from < firstWhole)
        Add(out.Flows, minutes(from, firstWhole));
    if (endWhole < to)
        Add(out.Flows, minutes(endWhole, to));

    QHash<QString, std::optional<GridFlows>> stored;
    for (const TGridDay& day :
         StoredGridDays(gatewayId, DateTimeToText(firstWhole), DateTimeToText(endWhole.addDays(-1))))
        stored.insert(day.Day, day.Flows);
    int readFromMinutes = 0;
    for (QDateTime day = firstWhole; day < endWhole; day = day.addDays(1)) {
        const auto found = stored.constFind(DateTimeToText(day));
        if (found != stored.constEnd())
            Add(out.Flows, *found);
        else if (readFromMinutes++ < MissingDaysReadFromMinutes)
            Add(out.Flows, minutes(day, day.addDays(1)));
    }
    return out;
}

} // namespace korvex
