#include "Gateway.h"
#include "SimCalendar.h"
#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace korvex::sim {
namespace {

using Validator = std::optional<QString> (*)(const QString&);

bool StartsWithAny(const QString& key, const QStringList& prefixes)
{
    for (const QString& prefix : prefixes) {
        if (!prefix.isEmpty() && key.startsWith(prefix))
            return true;
    }
    return false;
}

std::optional<int> Decimal(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    return t.toInt();
}

std::optional<QString> Address(const QString& text)
{
    static const QRegularExpression quad(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = quad.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    for (int i = 1; i <= 4; ++i) {
        if (m.captured(i).toInt() > 255)
            return std::nullopt;
    }
    return t;
}

std::optional<QString> Boolean(const QString& text)
{
    const QString t = text.trimmed().toUpper();
    if (t == u"TRUE" || t == u"FALSE")
        return t;
    return std::nullopt;
}

std::optional<QString> Switch(const QString& text)
{
    const QString t = text.trimmed().toUpper();
    if (t == u"SWITCHON" || t == u"SWITCHOFF")
        return t;
    return std::nullopt;
}

std::optional<QString> Minutes(const QString& text)
{
    const std::optional<int> v = Decimal(text);
    if (!v || *v < 1 || *v > 1440)
        return std::nullopt;
    return QString::number(*v);
}

// Free text, but nothing that would break the frame it is sent back in.
std::optional<QString> AnyText(const QString& text)
{
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
        return std::nullopt;
    return text;
}

// The plain settings: what each SET accepts, as it is kept.
const QMap<QString, Validator>& TextSettings()
{
    static const QMap<QString, Validator> settings{
        {QStringLiteral("MASKADDR"), &Address},    {QStringLiteral("IPADDR"), &Address},
        {QStringLiteral("NWGATEWAY"), &Address},   {QStringLiteral("DOMAIN"), &Address},
        {QStringLiteral("DHCP"), &Boolean},        {QStringLiteral("URL"), &AnyText},
        {QStringLiteral("WEBINTERVAL"), &Minutes}, {QStringLiteral("USERNAME"), &AnyText},
        {QStringLiteral("PASSWORD"), &AnyText},    {QStringLiteral("GOOGLE"), &Switch},
    };
    return settings;
}

const QMap<QString, RecordKind>& MeasurementKinds()
{
    static const QMap<QString, RecordKind> kinds{
        {QStringLiteral("DEMAND"), RecordKind::Demand},
        {QStringLiteral("READING"), RecordKind::Reading},
        {QStringLiteral("MINDEMAND"), RecordKind::MinuteDemand},
        {QStringLiteral("MINREADING"), RecordKind::MinuteReading},
        {QStringLiteral("HREADING"), RecordKind::Hour},
        {QStringLiteral("DREADING"), RecordKind::Day},
        {QStringLiteral("MREADING"), RecordKind::Month},
        {QStringLiteral("YREADING"), RecordKind::Year},
        {QStringLiteral("TEMPERATURE"), RecordKind::Temperature},
    };
    return kinds;
}

const QStringList& HourFactorNames()
{
    static const QStringList names{QStringLiteral("SATHF"), QStringLiteral("SUNHF"), QStringLiteral("LDAYTHF")};
    return names;
}

// 24 texts "h:factor", hour h at position h, each factor a number.
std::optional<QStringList> HourFactors(const QStringList& values)
{
    if (values.size() != 24)
        return std::nullopt;
    QStringList kept;
    for (int h = 0; h < 24; ++h) {
        const QString line = values[h].trimmed();
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        bool numeric = false;
        const QString factor = line.mid(colon + 1).trimmed();
        factor.toDouble(&numeric);
        if (colon < 0 || Decimal(line.left(colon)) != h || !numeric)
            return std::nullopt;
        kept.append(QString::number(h) + QLatin1Char(':') + factor);
    }
    return kept;
}

TProtocolData Item(const QString& key, const QStringList& values = {})
{
    return TProtocolData{key, values};
}

QString Two(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

std::pair<QString, int> SplitMeterKey(const QString& key)
{
    qsizetype i = key.size();
    while (i > 0 && key[i - 1].isDigit() && key[i - 1].unicode() < 128)
        --i;
    if (i == key.size() || key.size() - i > 6)
        return {key, -1};
    return {key.left(i), key.mid(i).toInt()};
}

bool IsMeasurementRequest(const QString& key)
{
    const QString command = SplitMeterKey(key).first;
    return command.startsWith(u"GET") && MeasurementKinds().contains(command.mid(3));
}

Gateway::Gateway(const GatewayConfig& config)
    : m_config(config), m_clock(config.start, config.speed),
      m_history(config.seed,
                SecondsFromCivil(
                    {config.firstReadingYear > 0 ? config.firstReadingYear : CivilFromSeconds(config.start).year - 5, 1,
                     1, 0, 0, 0}),
                config.spans),
      m_meterCount(std::clamp(config.meters, 1, MaxMeters)), m_sampleInterval(config.sampleInterval),
      m_temperatureInterval(config.temperatureInterval)
{
    m_settings = {
        {QStringLiteral("MASKADDR"), QStringLiteral("255.0.0.0")},
        {QStringLiteral("IPADDR"), config.address},
        {QStringLiteral("NWGATEWAY"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("DOMAIN"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("DHCP"), QStringLiteral("FALSE")},
        {QStringLiteral("URL"), QStringLiteral("http://127.0.0.1/upload")},
        {QStringLiteral("WEBINTERVAL"), QStringLiteral("15")},
        {QStringLiteral("USERNAME"), QString()},
        {QStringLiteral("PASSWORD"), QString()},
        {QStringLiteral("GOOGLE"), QStringLiteral("SWITCHOFF")},
    };
    QStringList ones;
    for (int h = 0; h < 24; ++h)
        ones.append(QString::number(h) + QStringLiteral(":1"));
    for (int n = 1; n <= MaxMeters; ++n) {
        Meter meter;
        meter.id = QString::number(n);
        meter.type = n == config.generationMeter ? QStringLiteral("1") : QStringLiteral("0");
        for (const QString& name : HourFactorNames())
            meter.hourFactors[name] = ones;
        m_meters.append(meter);
    }
}

MeterKind Gateway::meterKind(int meter) const
{
    const QString& type = m_meters[meter - 1].type;
    return type == u"1" || type == u"2" ? MeterKind::Generation : MeterKind::Load;
}

std::optional<TProtocolData> Gateway::answer(const TProtocolData& request)
{
    if (StartsWithAny(request.Key, m_faults.dropReply))
        return std::nullopt;
    const auto [command, meter] = SplitMeterKey(request.Key);
    std::optional<TProtocolData> reply;
    if (command.startsWith(u"SET")) {
        const bool accepted = !m_faults.nackAll && !StartsWithAny(request.Key, m_faults.nack)
                              && applySet(command.mid(3), meter, request.Values);
        reply = Item(accepted ? QStringLiteral("ACK") : QStringLiteral("NACK"));
    } else if (command.startsWith(u"GET")) {
        reply = answerGet(command.mid(3), meter, request.Values);
    }
    if (!reply)
        reply = Item(QStringLiteral("NACK"));
    if (StartsWithAny(reply->Key, m_faults.dropReply))
        return std::nullopt;
    return reply;
}

std::optional<TProtocolData> Gateway::answerGet(const QString& name, int meter, const QStringList& values)
{
    if (MeasurementKinds().contains(name))
        return answerMeasurement(name, meter, values);
    if (meter < 0) {
        if (const auto v = settingValues(name))
            return Item(name, *v);
        return std::nullopt;
    }
    if (meter < 1 || meter > m_meterCount)
        return std::nullopt;
    if (const auto v = meterValues(name, meter))
        return Item(name + QString::number(meter), *v);
    return std::nullopt;
}

std::optional<TProtocolData> Gateway::answerMeasurement(const QString& name, int meter, const QStringList& values)
{
    const RecordKind kind = MeasurementKinds().value(name);
    const bool temperature = kind == RecordKind::Temperature;
    if (temperature != (meter < 0))
        return std::nullopt;
    const std::optional<int> count = values.isEmpty() ? std::optional<int>(0) : Decimal(values.first());
    if (!count)
        return std::nullopt;
    const QString key = temperature ? name : name + QString::number(meter);
    // A meter the gateway does not read has no records.
    if (!temperature && (meter < 1 || meter > m_meterCount))
        return Item(key, {QStringLiteral("0")});
    const int interval = temperature ? m_temperatureInterval : m_sampleInterval;
    QStringList records = m_history.records(kind, meter, temperature ? MeterKind::Load : meterKind(meter), *count,
                                            m_clock.now(), interval);
    const auto faulty = [&key](const QStringList& keys) {
        return StartsWithAny(key, keys) || StartsWithAny(QStringLiteral("GET") + key, keys);
    };
    if (!records.isEmpty() && faulty(m_faults.badNumber)) {
        QString& bad = records[records.size() / 2];
        bad = bad.left(bad.indexOf(QLatin1Char(',')) + 1) + QLatin1String(BadNumber);
    }
    if (!records.isEmpty() && faulty(m_faults.futureRecord)) {
        QString& newest = records.last();
        newest = RecordStamp(kind, FutureTime) + newest.mid(newest.indexOf(QLatin1Char(',')) + 1);
    }
    records.prepend(QString::number(records.size()));
    return Item(key, records);
}

std::optional<QStringList> Gateway::settingValues(const QString& name) const
{
    if (m_settings.contains(name))
        return QStringList{m_settings.value(name)};
    const CivilTime now = CivilFromSeconds(m_clock.now());
    if (name == u"DEVICEID")
        return QStringList{m_config.deviceId};
    if (name == u"TXHQTTY")
        return QStringList{QString::number(m_meterCount)};
    if (name == u"SAMPLETXH")
        return QStringList{QString::number(m_sampleInterval)};
    if (name == u"SAMPLETEMP")
        return QStringList{QString::number(m_temperatureInterval)};
    if (name == u"DATE")
        return QStringList{Two(now.month) + QLatin1Char('/') + Two(now.day) + QLatin1Char('/')
                           + QString::number(now.year)};
    if (name == u"TIME")
        return QStringList{Two(now.hour) + QLatin1Char(':') + Two(now.minute) + QLatin1Char(':') + Two(now.second)};
    if (name == u"WEBCOMM")
        return QStringList{m_config.webStatus};
    if (name == u"GATEWAYSTATUS")
        return QStringList{QStringLiteral("0")};
    if (name == u"ERRORCODE")
        return QStringList{QString::number(m_config.errorCodes.size())} + m_config.errorCodes;
    return std::nullopt;
}

std::optional<QStringList> Gateway::meterValues(const QString& name, int meter) const
{
    const Meter& m = m_meters[meter - 1];
    if (name == u"TXHNUMBER")
        return QStringList{m.id};
    if (name == u"TXHTYPE")
        return QStringList{m.type};
    if (name == u"COMMTXH")
        return QStringList{m_config.meterStatus.value(meter, QStringLiteral("0"))};
    if (m.hourFactors.contains(name))
        return m.hourFactors.value(name);
    return std::nullopt;
}

bool Gateway::applySet(const QString& name, int meter, const QStringList& values)
{
    if (meter >= 0) {
        if (meter < 1 || meter > m_meterCount)
            return false;
        Meter& m = m_meters[meter - 1];
        if (HourFactorNames().contains(name)) {
            const auto factors = HourFactors(values);
            if (factors)
                m.hourFactors[name] = *factors;
            return factors.has_value();
        }
        if (values.size() != 1)
            return false;
        const QString value = values.first().trimmed();
        if (name == u"TXHNUMBER" && !value.isEmpty() && value.size() <= 16 && AnyText(value)) {
            m.id = value;
            return true;
        }
        if (name == u"TXHTYPE" && value.size() == 1 && value[0] >= u'0' && value[0] <= u'4') {
            m.type = value;
            return true;
        }
        return false;
    }
    if (values.size() != 1)
        return false;
    const QString& value = values.first();
    if (const Validator validate = TextSettings().value(name)) {
        const std::optional<QString> kept = validate(value);
        if (kept)
            m_settings[name] = *kept;
        return kept.has_value();
    }
    const std::optional<int> number = Decimal(value);
    if (name == u"TXHQTTY" && number && *number >= 1 && *number <= MaxMeters) {
        m_meterCount = *number;
        return true;
    }
    if ((name == u"SAMPLETXH" || name == u"SAMPLETEMP") && number && *number >= 1 && *number <= 600) {
        (name == u"SAMPLETXH" ? m_sampleInterval : m_temperatureInterval) = *number;
        return true;
    }
    const qint64 now = m_clock.now();
    const qint64 dayStart = FloorDiv(now, 86400) * 86400;
    if (name == u"DATE") {
        const QDate date = QDate::fromString(value.trimmed(), QStringLiteral("MM/dd/yyyy"));
        if (!date.isValid())
            return false;
        m_clock.setNow(DaysFromCivil(date.year(), date.month(), date.day()) * 86400 + (now - dayStart));
        return true;
    }
    if (name == u"TIME") {
        const QTime time = QTime::fromString(value.trimmed(), QStringLiteral("hh:mm:ss"));
        if (!time.isValid())
            return false;
        m_clock.setNow(dayStart + time.msecsSinceStartOfDay() / 1000);
        return true;
    }
    return false;
}

} // namespace korvex::sim
