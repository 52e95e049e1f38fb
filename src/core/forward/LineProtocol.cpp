#include "core/forward/LineProtocol.h"
#include <charconv>
#include <cmath>

namespace korvex {

const char* TableTag(TStoreTable table)
{
    switch (table) {
    case TStoreTable::SecondData:
        return "second";
    case TStoreTable::MinuteData:
        return "minute";
    case TStoreTable::HourData:
        return "hour";
    case TStoreTable::DayData:
        return "day";
    case TStoreTable::WeekData:
        return "week";
    case TStoreTable::MonthData:
        return "month";
    case TStoreTable::YearData:
        return "year";
    }
    return "";
}

namespace {

// Commas, equal signs and blanks end a tag value unless escaped.
void AppendTagValue(QByteArray& out, const QString& value)
{
    for (const char c : value.toUtf8()) {
        if (c == ',' || c == '=' || c == ' ')
            out += '\\';
        out += c;
    }
}

// The shortest text that reads back as the same double.
void AppendNumber(QByteArray& out, double value)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    out.append(text, end - text);
}

void AppendInteger(QByteArray& out, qint64 value)
{
    char text[24];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    out.append(text, end - text);
}

bool Known(const std::optional<double>& value)
{
    return value && std::isfinite(*value);
}

struct Field {
    const char* key;
    const std::optional<double>& value;
};

// One point; nothing when none of its fields is known.
int AppendPoint(QByteArray& out, const char* measurement, const QByteArray& tags, std::initializer_list<Field> fields,
                qint64 time)
{
    bool first = true;
    for (const Field& field : fields) {
        if (!Known(field.value))
            continue;
        if (first) {
            out += measurement;
            out += tags;
            out += ' ';
        } else {
            out += ',';
        }
        first = false;
        out += field.key;
        out += '=';
        AppendNumber(out, *field.value);
    }
    if (first)
        return 0;
    out += ' ';
    AppendInteger(out, time);
    out += '\n';
    return 1;
}

} // namespace

int LineWriter::append(QByteArray& out, const QString& gatewayId, const ForwardRow& row)
{
    if (m_tags.isEmpty() || gatewayId != m_gateway || row.Meter != m_meter || row.Table != m_table
        || row.Type != m_type) {
        m_gateway = gatewayId;
        m_meter = row.Meter;
        m_table = row.Table;
        m_type = row.Type;
        m_tags = ",gateway=";
        AppendTagValue(m_tags, gatewayId);
        m_tags += ",meter=";
        AppendTagValue(m_tags, row.Meter);
        m_tags += ",table=";
        m_tags += TableTag(row.Table);
        m_tags += ",type=";
        AppendInteger(m_tags, row.Type);
    }
    const QByteArray& tags = m_tags;

    const std::optional<double> noCost;
    const std::optional<double>& cost = row.Table == TStoreTable::SecondData ? noCost : row.Cost;
    return AppendPoint(out, "korvex_power", tags, {{"value", row.Power}}, row.UtcSeconds)
           + AppendPoint(out, "korvex_energy", tags, {{"value", row.Energy}, {"reading", row.SumEnergy}},
                         row.UtcSeconds)
           + AppendPoint(out, "korvex_cost", tags, {{"value", cost}}, row.UtcSeconds)
           + AppendPoint(out, "korvex_temperature", tags, {{"value", row.Temperature}}, row.UtcSeconds);
}

} // namespace korvex
