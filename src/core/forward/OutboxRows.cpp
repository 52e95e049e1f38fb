#include "core/forward/OutboxRows.h"
#include <QtEndian>
#include <array>
#include <cstring>

namespace korvex {

namespace {

using Figure = std::optional<double> ForwardRow::*;
constexpr std::array<Figure, 5> Figures{&ForwardRow::Power, &ForwardRow::SumEnergy, &ForwardRow::Energy,
                                        &ForwardRow::Temperature, &ForwardRow::Cost};

class Reader {
public:
    explicit Reader(const QByteArray& data) : m_data(data) {}
    bool atEnd() const { return m_at == m_data.size(); }
    template <typename T>
    T take()
    {
        need(sizeof(T));
        const T value = qFromLittleEndian<T>(m_data.constData() + m_at);
        m_at += sizeof(T);
        return value;
    }
    // The text of so many bytes; the last one again when they spell it (rows come meter by meter).
    QString text(qsizetype size)
    {
        need(size);
        const QByteArrayView bytes(m_data.constData() + m_at, size);
        if (bytes != QByteArrayView(m_lastBytes)) {
            m_lastBytes = bytes.toByteArray();
            m_lastText = QString::fromUtf8(bytes);
        }
        m_at += size;
        return m_lastText;
    }

private:
    void need(qsizetype size) const
    {
        if (m_data.size() - m_at < size)
            throw OutboxError(QStringLiteral("an outbox entry ends in the middle of a row"));
    }
    const QByteArray& m_data;
    qsizetype m_at = 0;
    QByteArray m_lastBytes;
    QString m_lastText;
};

} // namespace

void RowPacker::add(const ForwardRow& row)
{
    if (m_entries.isEmpty() || m_entries.last().rows == m_rowsPerEntry) {
        m_entries.append(Entry());
        m_entries.last().data.reserve(qsizetype(m_rowsPerEntry) * 56);
    }
    if (row.Meter != m_meter) {
        m_meter = row.Meter;
        m_meterBytes = row.Meter.toUtf8().left(255);
    }
    Entry& entry = m_entries.last();
    QByteArray& out = entry.data;
    const qsizetype start = out.size();
    out.resize(start + 2 + 4 + 8 + 1 + m_meterBytes.size() + 8 * qsizetype(Figures.size()));
    char* at = out.data() + start;
    const auto put = [&at](auto value) {
        qToLittleEndian(value, at);
        at += sizeof(value);
    };
    quint8 known = 0;
    for (size_t i = 0; i < Figures.size(); ++i)
        if (row.*Figures[i])
            known |= quint8(1u << i);
    put(quint8(row.Table));
    put(known);
    put(qint32(row.Type));
    put(qint64(row.UtcSeconds));
    put(quint8(m_meterBytes.size()));
    std::memcpy(at, m_meterBytes.constData(), size_t(m_meterBytes.size()));
    at += m_meterBytes.size();
    for (const Figure figure : Figures)
        if (const std::optional<double>& value = row.*figure)
            put(*value);
    out.resize(at - out.constData());
    ++entry.rows;
    ++m_rows;
}

QList<ForwardRow> UnpackRows(const QByteArray& data)
{
    QList<ForwardRow> rows;
    rows.reserve(data.size() / 48);
    Reader in(data);
    while (!in.atEnd()) {
        ForwardRow row;
        const quint8 table = in.take<quint8>();
        if (table > quint8(TStoreTable::YearData))
            throw OutboxError(QStringLiteral("an outbox entry names table %1, which there is not").arg(table));
        row.Table = TStoreTable(table);
        const quint8 known = in.take<quint8>();
        row.Type = in.take<qint32>();
        row.UtcSeconds = in.take<qint64>();
        row.Meter = in.text(in.take<quint8>());
        for (size_t i = 0; i < Figures.size(); ++i)
            if (known & (1u << i))
                row.*Figures[i] = in.take<double>();
        rows.append(row);
    }
    return rows;
}

} // namespace korvex
