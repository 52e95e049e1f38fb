#include "core/collect/ReplyHandlers.h"
#include "core/collect/CollectionSteps.h"
#include "core/collect/StoredNewest.h"
#include "core/common/Calendar.h"
#include "core/common/Errors.h"
#include "core/common/Logging.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include "core/link/Messages.h"
#include "core/link/RecordDecoder.h"
#include "core/link/ReplyTable.h"
#include "core/store/MeterLimits.h"
#include "core/store/PeriodQueries.h"
#include <algorithm>
#include <optional>

namespace korvex {

namespace {

using CoarseBuffer = QList<TCollectData> TMetData::*;

// DEMAND n, READING n and MINDEMAND n: one value per instant, joined when stored.
struct SampleKind {
    quint16 bit;
    TStoreTable table;
    RecordLayout layout;
    bool power;  // the value is the power; else the meter's cumulative reading
    bool minute; // the record closes a minute: its row is that minute's
    const char16_t* prefix;
};

// Demand and Reading both belong to SecondData and are checked against the same newest stored row,
// but they fill separate buffers, so neither hides the other's records for the same instant.
const SampleKind Demand{DemandBit, TStoreTable::SecondData,    RecordLayout::Sample, true,
                        false,     u"Get second power raise:'"};
const SampleKind Reading{ReadingBit, TStoreTable::SecondData,     RecordLayout::Sample, false,
                         false,      u"Get second energy raise:'"};
const SampleKind MinuteDemand{MinDemandBit, TStoreTable::MinuteData,    RecordLayout::MinuteSample, true,
                              true,         u"Get minute power raise:'"};

// A reading reply whose records stand for the period before their time. The minute
// readings wait in MinuteRows; the coarse ones (hour … year) become rows of their buffer,
// and the newest stored coarse reading is asked again, and may differ.
struct ReadingKind {
    quint16 bit;
    TStoreTable table;
    RecordLayout layout;
    CoarseBuffer buffer; // nullptr for the minutes
    const char16_t* prefix;
    bool coarse() const { return buffer != nullptr; }
};

const ReadingKind MinuteReadings{MinReadingBit, TStoreTable::MinuteData, RecordLayout::MinuteSample, nullptr,
                                 u"Get minute energy raise:'"};
const ReadingKind HourReading{HReadingBit, TStoreTable::HourData, RecordLayout::Hour, &TMetData::HourRows,
                              u"Get hour energy raise:'"};
const ReadingKind DayReading{DReadingBit, TStoreTable::DayData, RecordLayout::Day, &TMetData::DayRows,
                             u"Get day energy raise:'"};
const ReadingKind MonthReading{MReadingBit, TStoreTable::MonthData, RecordLayout::Month, &TMetData::MonthRows,
                               u"Get month energy raise:'"};
const ReadingKind YearReading{YReadingBit, TStoreTable::YearData, RecordLayout::Year, &TMetData::YearRows,
                              u"Get year energy raise:'"};

void LogRecordError(const char16_t* prefix, const std::exception& e, const QString& text)
{
    // The prefix ends with an opening quote that is closed here, giving a line such as: Get hour
    // energy raise:'reason' [text].
    WriteExceptionLog(QString::fromUtf16(prefix) + QString::fromUtf8(e.what()) + QStringLiteral("' [") + text + u']');
}

// What a record's number may be (MeterLimits.h).
struct Range {
    double least, most;
    const char* what;
};
constexpr Range PowerRange{-MostPower, MostPower, "meter's power (kW)"};
constexpr Range ReadingRange{0.0, MostReading, "meter's reading (kWh)"};
constexpr Range TemperatureRange{LeastTemperature, MostTemperature, "temperature (°C)"};

// The record's number; nothing (and the exception-log line) when it cannot be converted
// or lies outside what a meter or sensor gives.
std::optional<double> Number(const QString& text, const Range& range, const char16_t* prefix)
{
    try {
        const double value = ParseDouble(text);
        if (value < range.least || value > range.most)
            throw ConversionError(
                QStringLiteral("'%1' is no %2, which lies from %3 to %4")
                    .arg(text, QString::fromUtf8(range.what), FormatDecimal(range.least), FormatDecimal(range.most)));
        return value;
    } catch (const std::exception& e) {
        LogRecordError(prefix, e, text);
        return std::nullopt;
    }
}

// The record's time, cut to the start of the table's period; nothing (and the
// exception-log line) for digits that are no date and time.
std::optional<qint64> PeriodTime(const DecodedRecord& record, TStoreTable table, const char16_t* prefix,
                                 const QString& recordText)
{
    try {
        return StartOf(table, TextToSeconds(record.time));
    } catch (const std::exception& e) {
        LogRecordError(prefix, e, recordText);
        return std::nullopt;
    }
}

// A record dated after the run's bound (the gateway's clock and the tolerance) would
// hold collection back until its date; it is refused, counted for the meter (0 for the
// temperatures), and the first one of each reply kind in a run is logged. Nothing
// newest moves with it, so it is asked for again once it is no longer ahead.
bool Refused(CollectBuffers& b, const TProtocolData& item, int messageId, int meter, const QString& recordTime)
{
    if (b.LatestAllowed.isEmpty() || recordTime <= b.LatestAllowed)
        return false;
    ++b.RefusedRecords;
    if (meter > 0)
        b.RefusedMeters.insert(meter);
    if (!b.RefusedKinds.contains(messageId)) {
        b.RefusedKinds.insert(messageId);
        WriteExceptionLog(item.Key + QStringLiteral(": a record dated ") + recordTime
                          + QStringLiteral(" is later than the gateway's clock allows (") + b.LatestAllowed
                          + QStringLiteral("); such records are refused"));
    }
    return true;
}

// The reply's records decoded, in the order of their times (of one time, in the reply's
// order): a reply newest first, or mixed, loses none to the rule that a record older than
// the newest taken is no news.
struct Record {
    DecodedRecord decoded;
    QString text;
};
QList<Record> InTimeOrder(const TProtocolData& item, RecordLayout layout)
{
    QList<Record> records;
    for (const QString& text : RecordValues(item.Values))
        records.append({DecodeRecord(layout, text), text});
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.decoded.time < b.decoded.time; });
    return records;
}

TCollectData NewRow(const QString& gatewayId, int meter, qint64 time, qint32 type)
{
    TCollectData row;
    row.ZQ52G_ID = gatewayId;
    row.ZQ52T_ID = QString::number(meter);
    row.CollectTime = SecondsToText(time);
    row.Type = type;
    return row;
}

// The newest stored row's time of the meter's table; nothing for none (or a stored time
// that is none).
std::optional<qint64> NewestStoredAt(const CollectBuffers& b, TStoreTable table, int n)
{
    return SecondsOfText(NewestStored(b, table, QString::number(n)).CollectTime);
}

// 0001-01-01 00:00:00: a period before it is none.
constexpr qint64 FirstTime = -62135596800;

// Whether the period before a record's is one (the record's date is not the first there is).
bool APeriod(qint64 time, const char16_t* prefix, const QString& recordText)
{
    if (time >= FirstTime)
        return true;
    LogRecordError(prefix, ConversionError(QStringLiteral("the result is out of range")), recordText);
    return false;
}

QList<TimedValue>& SampleBuffer(CollectBuffers& b, int n, int messageId)
{
    TMetData& met = b.MetData[n - 1];
    if (messageId == WM_REPLY_MINDEMAND)
        return met.MinuteDemand;
    return messageId == WM_REPLY_DEMAND ? met.DemandSamples : met.ReadingSamples;
}

void HandleSamples(CollectBuffers& b, int n, int messageId, const TProtocolData& item, const SampleKind& kind)
{
    QList<TimedValue>& buffer = SampleBuffer(b, n, messageId);
    std::optional<qint64> newest = NewestStoredAt(b, kind.table, n);
    if (!buffer.isEmpty())
        newest = std::max(newest.value_or(buffer.last().At), buffer.last().At);

    for (const auto& [r, record] : InTimeOrder(item, kind.layout)) {
        const std::optional<qint64> end = PeriodTime(r, kind.table, kind.prefix, record);
        if (!end || Refused(b, item, messageId, n, r.time))
            continue;
        const qint64 time = kind.minute ? NextOf(TStoreTable::MinuteData, *end, -1) : *end;
        if (!APeriod(time, kind.prefix, record) || (newest && time <= *newest))
            continue;
        // A number that cannot be read is no measurement: the record is skipped.
        const std::optional<double> value = Number(r.number, kind.power ? PowerRange : ReadingRange, kind.prefix);
        if (!value)
            continue;
        // A reading's energy the store measures from the readings.
        buffer.append({time, *value});
        newest = time;
    }
    b.ReplyMask |= kind.bit;
}

// MINREADING n and the coarse readings: the row of the period that ends at the record's time.
void HandleReadings(CollectBuffers& b, int n, int messageId, const TProtocolData& item, const ReadingKind& kind)
{
    TMetData& met = b.MetData[n - 1];
    const qint32 type = MeterElectricType(b.GatewayId, n);
    const TCollectData last = NewestStored(b, kind.table, QString::number(n));
    const std::optional<qint64> lastAt = SecondsOfText(last.CollectTime);

    for (const auto& [r, record] : InTimeOrder(item, kind.layout)) {
        const std::optional<qint64> end = PeriodTime(r, kind.table, kind.prefix, record);
        if (!end || Refused(b, item, messageId, n, r.time))
            continue;
        const qint64 time = NextOf(kind.table, *end, -1);
        if (!APeriod(time, kind.prefix, record))
            continue;
        const std::optional<qint64> held =
            kind.coarse()
                ? SecondsOfText((met.*kind.buffer).isEmpty() ? QString() : (met.*kind.buffer).last().CollectTime)
                : (met.MinuteRows.isEmpty() ? std::nullopt : std::optional(met.MinuteRows.last().At));
        if (held && time <= *held)
            continue;
        if (lastAt && (kind.coarse() ? time < *lastAt : time <= *lastAt))
            continue;
        // Skipped when its number cannot be read: it never stands in for the stored row.
        const std::optional<double> value = Number(r.number, ReadingRange, kind.prefix);
        if (!value)
            continue;
        // The newest stored reading read again is nothing new, unless it differs: a file
        // written before roll-ups were told from readings holds roll-ups that look like
        // readings. Stored values are read back to 3 decimals.
        if (lastAt && time == *lastAt && std::abs(*value - last.SumEnergy) < 0.0005)
            continue;
        if (!kind.coarse()) {
            met.MinuteRows.append({time, *value, getTemperatureValue(b, *end)});
            continue;
        }
        TCollectData row = NewRow(b.GatewayId, n, time, type);
        row.SumEnergy = *value; // the store measures the energy from the readings
        row.Temperature = AverageTemperature(b, time, *end);
        (met.*kind.buffer).append(row);
    }
    b.ReplyMask |= kind.bit;
}

void HandleTemperature(CollectBuffers& b, const TProtocolData& item)
{
    const char16_t* prefix = u"Get temperature raise:'";
    b.ReplyMask |= TemperatureBit;
    if (item.Values.isEmpty())
        return;
    const std::optional<qint64> from = SecondsOfText(b.TemperaturesFrom);
    QList<TimedValue> samples;
    for (const auto& [r, record] : InTimeOrder(item, RecordLayout::Sample)) {
        const std::optional<qint64> time = PeriodTime(r, TStoreTable::SecondData, prefix, record);
        if (!time || Refused(b, item, WM_REPLY_TEMPERATURE, 0, r.time) || (from && *time < *from)
            || (!samples.isEmpty() && *time <= samples.last().At))
            continue;
        const std::optional<double> value = Number(r.number, TemperatureRange, prefix);
        if (!value)
            continue;
        samples.append({*time, *value});
    }
    b.TemperatureData = samples;
}

// The sample nearest in time (the earlier of two as near); nullptr when there is none.
const TimedValue* NearestSample(const QList<TimedValue>& samples, qint64 time)
{
    if (samples.isEmpty())
        return nullptr;
    const auto after =
        std::upper_bound(samples.begin(), samples.end(), time, [](qint64 t, const TimedValue& s) { return t < s.At; });
    if (after == samples.begin())
        return &*after;
    if (after == samples.end())
        return &samples.last();
    const auto before = std::prev(after);
    return time - before->At <= after->At - time ? &*before : &*after;
}

} // namespace

void ReadStoredTemperature(CollectBuffers& b)
{
    const TCollectData latest = NewestStored(b, TStoreTable::MinuteData, QString());
    // A minute stored without a temperature tells none.
    b.StoredTemperatureAt = latest.Temperature ? SecondsOfText(latest.CollectTime) : std::nullopt;
    b.StoredTemperature = latest.Temperature;
}

bool HandleMeasurementReply(CollectBuffers& b, int messageId, const TProtocolData& item)
{
    if (messageId < WM_REPLY_DEMAND || messageId > WM_REPLY_MINDEMAND)
        return false;
    if (messageId == WM_REPLY_TEMPERATURE) {
        HandleTemperature(b, item);
        return true;
    }
    const std::optional<ClassifiedReply> reply = ClassifyReply(item);
    if (!reply || reply->message.id != messageId)
        return false;
    const int n = reply->meter;
    if (n < 1 || n > b.MetData.size())
        return true;
    b.AnsweredMeters.insert(n);
    switch (messageId) {
    case WM_REPLY_DEMAND:
        HandleSamples(b, n, messageId, item, Demand);
        return true;
    case WM_REPLY_READING:
        HandleSamples(b, n, messageId, item, Reading);
        return true;
    case WM_REPLY_MINDEMAND:
        HandleSamples(b, n, messageId, item, MinuteDemand);
        return true;
    case WM_REPLY_MINREADING:
        HandleReadings(b, n, messageId, item, MinuteReadings);
        return true;
    case WM_REPLY_HREADING:
        HandleReadings(b, n, messageId, item, HourReading);
        return true;
    case WM_REPLY_DREADING:
        HandleReadings(b, n, messageId, item, DayReading);
        return true;
    case WM_REPLY_MREADING:
        HandleReadings(b, n, messageId, item, MonthReading);
        return true;
    case WM_REPLY_YREADING:
        HandleReadings(b, n, messageId, item, YearReading);
        return true;
    }
    return false;
}

std::optional<double> getTemperatureValue(const CollectBuffers& b, qint64 time)
{
    const TimedValue* sample = NearestSample(b.TemperatureData, time);
    const auto apart = [time](qint64 at) { return std::abs(at - time); };
    std::optional<double> temperature = sample ? std::optional(sample->Value) : std::nullopt;
    std::optional<qint64> at = sample ? std::optional(sample->At) : std::nullopt;
    if (b.StoredTemperatureAt && (!at || apart(*b.StoredTemperatureAt) < apart(*at))) {
        temperature = b.StoredTemperature;
        at = b.StoredTemperatureAt;
    }
    // A sample farther off tells nothing of the temperature then.
    if (!at || apart(*at) > 2 * b.TemperatureInterval)
        return std::nullopt;
    return temperature;
}

std::optional<double> AverageTemperature(const CollectBuffers& b, qint64 from, qint64 to)
{
    double sum = 0.0;
    int count = 0;
    const auto first = std::lower_bound(b.TemperatureData.begin(), b.TemperatureData.end(), from,
                                        [](const TimedValue& s, qint64 t) { return s.At < t; });
    for (auto it = first; it != b.TemperatureData.end() && it->At < to; ++it) {
        sum += it->Value;
        ++count;
    }
    return count > 0 ? std::optional<double>(sum / count) : std::nullopt;
}

} // namespace korvex
