#include "core/forward/OutboxRows.h"
#include <QtEndian>
#include <array>
#include <cstring>

namespace korvex {

namespace {

using Figure = std::optional<double> ForwardRow::*;
constexpr std::array<Figure, 5> Figures{&ForwardRow::Power, &ForwardRow::SumEnergy, &ForwardRow::Energy,
                                        &ForwardRow::Temperature, &ForwardRow::Cost};

template <typename T>
void Put(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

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
    QString text(qsizetype size)
    {
        need(size);
        const QString value = QString::fromUtf8(m_data.constData() + m_at, size);
        m_at += size;
        return value;
    }

private:
    void need(qsizetype size) const
    {
        if (m_data.size() - m_at < size)
            throw OutboxError(QStringLiteral("an outbox entry ends in the middle of a row"));
    }
    const QByteArray& m_data;
    qsizetype m_at = 0;
};

} // namespace

QByteArray PackRows(const QList<ForwardRow>& rows)
{
    QByteArray out;
    out.reserve(rows.size() * 48);
    for (const ForwardRow& row : rows) {
        const QByteArray meter = row.Meter.toUtf8().left(255);
        quint8 known = 0;
        for (size_t i = 0; i < Figures.size(); ++i)
            if (row.*Figures[i])
                known |= quint8(1u << i);
        Put<quint8>(out, quint8(row.Table));
        Put<quint8>(out, known);
        Put<qint32>(out, row.Type);
        Put<qint64>(out, row.UtcSeconds);
        Put<quint8>(out, quint8(meter.size()));
        out += meter;
        for (const Figure figure : Figures)
            if (const std::optional<double>& value = row.*figure)
                Put<double>(out, *value);
    }
    return out;
}

QList<ForwardRow> UnpackRows(const QByteArray& data)
{
    QList<ForwardRow> rows;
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
