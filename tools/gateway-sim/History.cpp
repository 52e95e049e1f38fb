/*
 * Computes the records of a simulated history on request instead of storing them. stamps chooses
 * the times from the requested count, the present time and the span held for the kind; records
 * joins each stamp text to a temperature or to a value from the meter's curve. Curves are created
 * on first use and kept, and this cache is the state that the const methods change.
 */
#include "History.h"
#include "SimCalendar.h"
#include <algorithm>
#include <cmath>

namespace korvex::sim {
namespace {

void AppendDigits(QString& text, int value, int width)
{
    text += QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

qint64 Held(RecordKind kind, const HistorySpans& spans, int interval)
{
    switch (kind) {
    case RecordKind::Demand:
    case RecordKind::Reading:
    case RecordKind::Temperature:
        // Whole intervals only: 3600 seconds at 30 give 120 records, and a span shorter than the
        // interval gives none. The interval must not be 0, which stamps sees to.
        return spans.sampleSeconds / interval;
    case RecordKind::MinuteDemand:
    case RecordKind::MinuteReading:
        return spans.minuteSeconds / 60;
    case RecordKind::Hour:
        return spans.hourSeconds / 3600;
    case RecordKind::Day:
        return spans.days;
    case RecordKind::Month:
        return spans.months;
    case RecordKind::Year:
        return spans.years;
    }
    return 0;
}

} // namespace

HistorySpans HistorySpans::For(qint64 historySeconds, int backlogDays)
{
    HistorySpans spans;
    const qint64 backlog = qint64(std::max(backlogDays, 0)) * 86400;
    // A backlog asks for an extra hour beyond its days: 600 seconds of history with two days of
    // backlog gives 172800 + 3600 = 176400. Without a backlog, the span is at least 60 seconds.
    spans.sampleSeconds = std::max<qint64>(std::max<qint64>(historySeconds, 60), backlog > 0 ? backlog + 3600 : 0);
    // From here on the defaults are lower limits that a backlog can raise. Months and years keep
    // their defaults.
    spans.minuteSeconds = std::max(spans.minuteSeconds, backlog + 3600);
    spans.hourSeconds = std::max(spans.hourSeconds, backlog + 86400);
    spans.days = std::max<int>(spans.days, backlogDays + 1);
    return spans;
}

History::History(quint64 seed, qint64 origin, const HistorySpans& spans)
    : m_seed(seed), m_origin(origin), m_spans(spans)
{}

const MeterCurve& History::curve(int meter, MeterKind kind) const
{
    // The kind is part of the key, so a meter whose type changes gets a second curve and finds the
    // first again if it changes back.
    auto& slot = m_curves[{meter, kind}];
    if (!slot) {
        const double spread = (Noise(m_seed, 3, meter) + 1.0) / 2.0;
        // With a spread of 0.5, a generation meter gets 0.9 and a load meter 0.45, except meter 1,
        // which gets the full 1.0. The first reading of meter 2 would then be 2000 + 250 = 2250.
        const double scale = kind == MeterKind::Generation ? 0.8 + 0.2 * spread : meter == 1 ? 1.0 : 0.3 + 0.3 * spread;
        const double firstReading = 1000.0 * meter + std::round(500.0 * spread);
        slot = std::make_unique<MeterCurve>(m_seed, meter, kind, scale, m_origin, firstReading);
    }
    return *slot;
}

double History::temperatureAt(qint64 t) const
{
    return TemperatureAt(m_seed, t);
}

QList<qint64> History::stamps(RecordKind kind, int count, qint64 now, int interval) const
{
    interval = std::max(interval, 1);
    const qint64 held = Held(kind, m_spans, interval);
    // A count of 0 or less asks for everything held; a larger count than that is cut down to it.
    const qint64 n = count <= 0 ? held : std::min<qint64>(count, held);
    QList<qint64> result;
    result.reserve(n);
    // Counts down to 0 so that the oldest stamp comes first and the newest, at or before now,
    // comes last.
    for (qint64 back = n - 1; back >= 0; --back) {
        switch (kind) {
        case RecordKind::Demand:
        case RecordKind::Reading:
        case RecordKind::Temperature:
            // Stamps lie on multiples of the interval: with now at 1000 and an interval of 30, the
            // last two are 960 and 990.
            result.append((FloorDiv(now, interval) - back) * interval);
            break;
        case RecordKind::MinuteDemand:
        case RecordKind::MinuteReading:
            result.append((FloorDiv(now, 60) - back) * 60);
            break;
        case RecordKind::Hour:
            result.append((FloorDiv(now, 3600) - back) * 3600);
            break;
        case RecordKind::Day:
            result.append((FloorDiv(now, 86400) - back) * 86400);
            break;
        case RecordKind::Month:
            // Months differ in length, so the calendar steps back here, not a fixed number of
            // seconds.
            result.append(AddMonths(MonthStart(now), -int(back)));
            break;
        case RecordKind::Year:
            // Goes back to January first, then twelve months for each year: in May that is 4
            // months, plus 12 for the year before.
            result.append(AddMonths(MonthStart(now), -(CivilFromSeconds(now).month - 1) - 12 * int(back)));
            break;
        }
    }
    return result;
}

QStringList History::records(RecordKind kind, int meter, MeterKind meterKind, int count, qint64 now, int interval) const
{
    const QList<qint64> times = stamps(kind, count, now, interval);
    QStringList result;
    result.reserve(times.size());
    if (kind == RecordKind::Temperature) {
        for (qint64 t : times)
            result.append(RecordStamp(kind, t) + QString::number(temperatureAt(t), 'f', 1));
        return result;
    }
    const MeterCurve& c = curve(meter, meterKind);
    for (qint64 t : times) {
        double value = 0;
        switch (kind) {
        case RecordKind::Demand:
            value = c.powerAt(t);
            break;
        // A minute's power is the mean over the minute that its stamp closes.
        case RecordKind::MinuteDemand:
            value = c.minuteMeanPower(t - 60);
            break;
        // The other kinds, from minute to year, give the meter's reading at the stamp, not the
        // energy used during the period.
        default:
            value = c.readingAt(t);
            break;
        }
        result.append(RecordStamp(kind, t) + QString::number(value, 'f', 3));
    }
    return result;
}

QString RecordStamp(RecordKind kind, qint64 t)
{
    const CivilTime c = CivilFromSeconds(t);
    QString text;
    text.reserve(20);
    // The coarser the kind, the shorter the stamp: "2024," for a year, "03/2024," for a month,
    // "03/05/2024 07:00," for an hour. The finer kinds add seconds.
    switch (kind) {
    case RecordKind::Year:
        AppendDigits(text, c.year, 4);
        break;
    case RecordKind::Month:
        AppendDigits(text, c.month, 2);
        text += QLatin1Char('/');
        AppendDigits(text, c.year, 4);
        break;
    default:
        AppendDigits(text, c.month, 2);
        text += QLatin1Char('/');
        AppendDigits(text, c.day, 2);
        text += QLatin1Char('/');
        AppendDigits(text, c.year, 4);
        // Leaves the switch, not the function, so the closing comma is still added.
        if (kind == RecordKind::Day)
            break;
        text += QLatin1Char(' ');
        AppendDigits(text, c.hour, 2);
        text += QLatin1Char(':');
        AppendDigits(text, c.minute, 2);
        if (kind == RecordKind::Hour)
            break;
        text += QLatin1Char(':');
        AppendDigits(text, c.second, 2);
        break;
    }
    // The comma is part of the stamp: records appends the value straight after it, and the
    // gateway's future-date fault relies on it too.
    text += QLatin1Char(',');
    return text;
}

} // namespace korvex::sim
