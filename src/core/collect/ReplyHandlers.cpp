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

using Buffer = QList<TCollectData> TMetData::*;
using Shift = QString (*)(const QString&, qint64);

QString ShiftMonth(const QString& s, qint64 n)
{
    return _incMonth(s, int(n));
}
QString ShiftYear(const QString& s, qint64 n)
{
    return _incYear(s, int(n));
}

// DEMAND n, READING n and MINDEMAND n: one value per instant, joined when stored.
struct SampleKind {
    quint16 bit;
    TStoreTable table;
    RecordLayout layout;
    bool power;  // the value is the power; else the meter's cumulative reading
    bool minute; // the record closes a minute: its row is that minute's
    const char16_t* prefix;
};

const SampleKind Demand{DemandBit, TStoreTable::SecondData,    RecordLayout::Sample, true,
                        false,     u"Get second power raise:'"};
const SampleKind Reading{ReadingBit, TStoreTable::SecondData,     RecordLayout::Sample, false,
                         false,      u"Get second energy raise:'"};
const SampleKind MinuteDemand{MinDemandBit, TStoreTable::MinuteData,    RecordLayout::MinuteSample, true,
                              true,         u"Get minute power raise:'"};

// A reading reply whose records stand for the period before their time.
struct ReadingKind {
    quint16 bit;
    TStoreTable table;
    RecordLayout layout;
    Buffer buffer;
    Shift shift;
    bool coarse; // hour … year: the newest stored reading is asked again, and may differ
    const char16_t* prefix;
};

const ReadingKind MinuteReading{
    MinReadingBit, TStoreTable::MinuteData,     RecordLayout::MinuteSample, &TMetData::MinuteRows, &_incMinute,
    false,         u"Get minute energy raise:'"};
const ReadingKind HourReading{
    HReadingBit, TStoreTable::HourData,     RecordLayout::Hour, &TMetData::HourRows, &_incHour,
    true,        u"Get hour energy raise:'"};
const ReadingKind DayReading{DReadingBit, TStoreTable::DayData,     RecordLayout::Day, &TMetData::DayRows, &_incDay,
                             true,        u"Get day energy raise:'"};
const ReadingKind MonthReading{
    MReadingBit, TStoreTable::MonthData,     RecordLayout::Month, &TMetData::MonthRows, &ShiftMonth,
    true,        u"Get month energy raise:'"};
const ReadingKind YearReading{
    YReadingBit, TStoreTable::YearData,     RecordLayout::Year, &TMetData::YearRows, &ShiftYear,
    true,        u"Get year energy raise:'"};

void LogRecordError(const char16_t* prefix, const std::exception& e, const QString& text)
{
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
std::optional<QString> PeriodTime(const DecodedRecord& record, TStoreTable table, const char16_t* prefix,
                                  const QString& recordText)
{
    try {
        return PeriodStartText(table, TextToDateTime(record.time));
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

TCollectData NewRow(const QString& gatewayId, int meter, const QString& time, qint32 type)
{
    TCollectData row;
    row.ZQ52G_ID = gatewayId;
    row.ZQ52T_ID = QString::number(meter);
    row.CollectTime = time;
    row.Type = type;
    return row;
}

TASecondData& SampleBuffer(CollectBuffers& b, int n, int messageId)
{
    if (messageId == WM_REPLY_MINDEMAND)
        return b.MinuteDemand[n - 1];
    return messageId == WM_REPLY_DEMAND ? b.MetData[n - 1].DemandSamples : b.MetData[n - 1].ReadingSamples;
}

void HandleSamples(CollectBuffers& b, int n, int messageId, const TProtocolData& item, const SampleKind& kind)
{
    TASecondData& buffer = SampleBuffer(b, n, messageId);
    const qint32 type = MeterElectricType(b.GatewayId, n);
    const TCollectData last = NewestStored(b, kind.table, QString::number(n));
    QString newest = buffer.isEmpty() ? last.CollectTime : std::max(last.CollectTime, buffer.last().CollectTime);

    for (const auto& [r, record] : InTimeOrder(item, kind.layout)) {
        const std::optional<QString> end = PeriodTime(r, kind.table, kind.prefix, record);
        if (!end || Refused(b, item, messageId, n, r.time))
            continue;
        const QString time = kind.minute ? _incMinute(*end, -1) : *end;
        if (time <= newest)
            continue;
        // A number that cannot be read is no measurement: the record is skipped.
        const std::optional<double> value = Number(r.number, kind.power ? PowerRange : ReadingRange, kind.prefix);
        if (!value)
            continue;
        TCollectData row = NewRow(b.GatewayId, n, time, type);
        if (kind.power)
            row.Power = *value;
        else
            row.SumEnergy = *value; // the store measures the energy from the readings
        buffer.append(row);
        newest = time;
    }
    b.ReplyMask |= kind.bit;
}

// MINREADING n and the coarse readings: the row of the period that ends at the record's time.
void HandleReadings(CollectBuffers& b, int n, int messageId, const TProtocolData& item, const ReadingKind& kind)
{
    QList<TCollectData>& buffer = b.MetData[n - 1].*kind.buffer;
    const qint32 type = MeterElectricType(b.GatewayId, n);
    const TCollectData last = NewestStored(b, kind.table, QString::number(n));

    for (const auto& [r, record] : InTimeOrder(item, kind.layout)) {
        const std::optional<QString> end = PeriodTime(r, kind.table, kind.prefix, record);
        if (!end || Refused(b, item, messageId, n, r.time))
            continue;
        const QString time = kind.shift(*end, -1);
        if (time.isEmpty() || (!buffer.isEmpty() && time <= buffer.last().CollectTime))
            continue;
        if (!last.CollectTime.isEmpty() && (kind.coarse ? time < last.CollectTime : time <= last.CollectTime))
            continue;
        // Skipped when its number cannot be read: it never stands in for the stored row.
        const std::optional<double> value = Number(r.number, ReadingRange, kind.prefix);
        if (!value)
            continue;
        // The newest stored reading read again is nothing new, unless it differs: a file
        // written before roll-ups were told from readings holds roll-ups that look like
        // readings. Stored values are read back to 3 decimals.
        if (time == last.CollectTime && std::abs(*value - last.SumEnergy) < 0.0005)
            continue;
        TCollectData row = NewRow(b.GatewayId, n, time, type);
        row.SumEnergy = *value; // the store measures the energy from the readings
        row.Temperature = kind.coarse ? AverageTemperature(b, time, *end) : getTemperatureValue(b, r.time);
        buffer.append(row);
    }
    b.ReplyMask |= kind.bit;
}

void HandleTemperature(CollectBuffers& b, const TProtocolData& item)
{
    const char16_t* prefix = u"Get temperature raise:'";
    b.ReplyMask |= TemperatureBit;
    if (item.Values.isEmpty())
        return;
    TASecondData samples;
    for (const auto& [r, record] : InTimeOrder(item, RecordLayout::Sample)) {
        const std::optional<QString> time = PeriodTime(r, TStoreTable::SecondData, prefix, record);
        if (!time || Refused(b, item, WM_REPLY_TEMPERATURE, 0, r.time)
            || (!b.TemperaturesFrom.isEmpty() && *time < b.TemperaturesFrom)
            || (!samples.isEmpty() && *time <= samples.last().CollectTime))
            continue;
        const std::optional<double> value = Number(r.number, TemperatureRange, prefix);
        if (!value)
            continue;
        TCollectData sample;
        sample.ZQ52G_ID = b.GatewayId;
        sample.ZQ52T_ID = QStringLiteral("temperature");
        sample.CollectTime = *time;
        sample.Temperature = *value;
        samples.append(sample);
    }
    b.TemperatureData = samples;
}

qint64 SecondsApart(const QString& a, const QString& b)
{
    return std::abs(TextToDateTime(a).secsTo(TextToDateTime(b)));
}

// The sample nearest in time (the earlier of two as near); nullptr when there is none.
const TCollectData* NearestSample(const TASecondData& samples, const QString& time)
{
    if (samples.isEmpty())
        return nullptr;
    const auto after = std::upper_bound(samples.begin(), samples.end(), time,
                                        [](const QString& t, const TCollectData& s) { return t < s.CollectTime; });
    if (after == samples.begin())
        return &*after;
    if (after == samples.end())
        return &samples.last();
    const auto before = std::prev(after);
    return SecondsApart(before->CollectTime, time) <= SecondsApart(after->CollectTime, time) ? &*before : &*after;
}

} // namespace

void ReadStoredTemperature(CollectBuffers& b)
{
    const TCollectData latest = NewestStored(b, TStoreTable::MinuteData, QString());
    b.StoredTemperature = TCollectData();
    // A minute stored without a temperature tells none.
    if (!latest.Temperature)
        return;
    b.StoredTemperature.ZQ52G_ID = b.GatewayId;
    b.StoredTemperature.ZQ52T_ID = QStringLiteral("temperature");
    b.StoredTemperature.CollectTime = latest.CollectTime;
    b.StoredTemperature.Temperature = latest.Temperature;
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
    b.MinuteDemand.resize(b.MetData.size());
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
        HandleReadings(b, n, messageId, item, MinuteReading);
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

namespace {

// The exception log's name for a failed temperature search: it kept the name of the
// screen the search was first written for, and readers of the log look for that name.
const QString kTemperatureSearchLogName = QStringLiteral("TfrmMain.getTemperatureValue");

} // namespace

std::optional<double> getTemperatureValue(const CollectBuffers& b, const QString& time)
{
    try {
        const TCollectData* sample = NearestSample(b.TemperatureData, time);
        if (sample && sample->CollectTime.isEmpty())
            sample = nullptr; // a sample of no time is near no time
        const TCollectData* stored = b.StoredTemperature.CollectTime.isEmpty() ? nullptr : &b.StoredTemperature;
        const TCollectData* nearest = sample ? sample : stored;
        if (sample && stored && SecondsApart(stored->CollectTime, time) < SecondsApart(sample->CollectTime, time))
            nearest = stored;
        // A sample farther off tells nothing of the temperature then.
        if (!nearest || SecondsApart(nearest->CollectTime, time) > 2 * b.TemperatureInterval)
            return std::nullopt;
        return nearest->Temperature;
    } catch (const std::exception& e) {
        WriteExceptionLog(kTemperatureSearchLogName + QStringLiteral(" raise:'") + QString::fromUtf8(e.what()) + u'\'');
        return std::nullopt;
    }
}

std::optional<double> AverageTemperature(const CollectBuffers& b, const QString& from, const QString& to)
{
    double sum = 0.0;
    int count = 0;
    const auto first = std::lower_bound(b.TemperatureData.begin(), b.TemperatureData.end(), from,
                                        [](const TCollectData& s, const QString& t) { return s.CollectTime < t; });
    for (auto it = first; it != b.TemperatureData.end() && it->CollectTime < to; ++it) {
        if (it->Temperature) {
            sum += *it->Temperature;
            ++count;
        }
    }
    return count > 0 ? std::optional<double>(sum / count) : std::nullopt;
}

} // namespace korvex
