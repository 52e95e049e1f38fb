/*
 * Reads a supplier's price file into a list of prices and answers which price is in force at a
 * time. Parsing gathers the lines in a map ordered by wall-clock start, derives one step from the
 * distances between neighbours, and gives every price that step as its length. The lookup class
 * sorts such a list once in its constructor and then relies on the order for a binary search. All
 * starts are naive times carried as UTC.
 */
#include "core/tariff/DynamicPrices.h"
#include "core/common/Errors.h"
#include "core/common/TextUtils.h"
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace korvex {

TDynamicPrices::TDynamicPrices(QList<TDynamicPrice> prices)
{
    // The sort has to be stable: equal starts stay in list order, so the loop below, which
    // overwrites the last entry, ends with the later one.
    std::stable_sort(prices.begin(), prices.end(),
                     [](const TDynamicPrice& a, const TDynamicPrice& b) { return a.Start < b.Start; });
    for (const TDynamicPrice& p : prices) {
        if (!m_prices.isEmpty() && m_prices.last().Start == p.Start)
            m_prices.last() = p;
        else
            m_prices << p;
    }
}

std::optional<double> TDynamicPrices::at(const QDateTime& t) const
{
    // Finds the first price that starts after t; the one before it is the only candidate. With
    // half-hour prices at 10:00 and 10:30, 10:30 finds the second.
    const auto after = std::upper_bound(m_prices.begin(), m_prices.end(), t,
                                        [](const QDateTime& time, const TDynamicPrice& p) { return time < p.Start; });
    if (after == m_prices.begin())
        return std::nullopt;
    const TDynamicPrice& p = *(after - 1);
    // The end is exclusive, and a hole between two prices yields no price instead of stretching
    // the earlier one.
    if (t >= p.Start.addSecs(qint64(p.Minutes) * 60))
        return std::nullopt;
    return p.Price;
}

namespace {

QString LineError(int line, const QString& why)
{
    return QStringLiteral("line %1: %2").arg(line).arg(why);
}

// A naive wall-clock time, or an instant with its offset taken to the zone's wall clock.
std::optional<QDateTime> ParseStart(const QString& field, const QTimeZone& zone)
{
    static const QRegularExpression naive(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})[ T](\\d{2}:\\d{2})(:\\d{2})?$"));
    static const QRegularExpression instant(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?(Z|[+-]\\d{2}:?\\d{2})$"));
    if (const QRegularExpressionMatch m = naive.match(field); m.hasMatch()) {
        const QDate day = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
        const QTime time = QTime::fromString(m.captured(2) + (m.hasCaptured(3) ? m.captured(3) : QStringLiteral(":00")),
                                             QStringLiteral("hh:mm:ss"));
        if (!day.isValid() || !time.isValid())
            return std::nullopt;
        // UTC only carries the wall-clock figures. It has no clock changes, so differences and
        // additions on these times count plain minutes.
        return QDateTime(day, time, Qt::UTC);
    }
    // Checked before the ISO parser, which would also take a text without an offset and read it as
    // the process's local time.
    if (!instant.match(field).hasMatch())
        return std::nullopt;
    const QDateTime at = QDateTime::fromString(field, Qt::ISODateWithMs);
    if (!at.isValid())
        return std::nullopt;
    // In a zone one hour ahead of UTC, 2025-01-01T00:00Z becomes the naive 01:00 of that day.
    const QDateTime local = at.toTimeZone(zone);
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

} // namespace

QList<TDynamicPrice> ParseDynamicPriceFile(const QByteArray& bytes, const QTimeZone& zone)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(u'\n');
    // The wall-clock start of each price, and the line it came from; a later line wins a start.
    std::map<QDateTime, std::pair<double, int>> byStart;
    bool first = true;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        const int number = i + 1;
        if (line.isEmpty())
            continue;
        // Chosen anew for each line. The semicolon is looked for first because a line that has one
        // may hold commas as decimal signs.
        const QChar separator = line.contains(u';') ? u';' : line.contains(u'\t') ? u'\t' : u',';
        const QStringList fields = line.split(separator);
        const QString timeField = fields.first().trimmed().remove(u'"');
        const std::optional<QDateTime> start = ParseStart(timeField, zone);
        if (!start) {
            // Only the first line that is not blank can be a heading; after it, any unreadable
            // time is an error.
            if (first && (timeField.isEmpty() || !timeField.front().isDigit())) { // the heading
                first = false;
                continue;
            }
            throw ConversionError(LineError(number, QStringLiteral("'%1' is not a start time").arg(timeField)));
        }
        first = false;
        if (fields.size() < 2)
            throw ConversionError(LineError(number, QStringLiteral("a price per kWh is missing")));
        QString priceField = fields[1].trimmed().remove(u'"');
        // Turns "0,25" into "0.25". A field with a point or with several commas is ambiguous and
        // goes to ParseDouble unchanged.
        if (separator == u';' && priceField.count(u',') == 1 && !priceField.contains(u'.'))
            priceField.replace(u',', u'.');
        double price = 0.0;
        try {
            price = ParseDouble(priceField);
        } catch (const ConversionError&) {
            throw ConversionError(LineError(number, QStringLiteral("'%1' is not a price").arg(fields[1].trimmed())));
        }
        // Must be tested apart from the limit below, since a comparison with NaN is false and
        // would let it through.
        if (!std::isfinite(price))
            throw ConversionError(LineError(number, QStringLiteral("'%1' is not a price").arg(fields[1].trimmed())));
        if (std::abs(price) > MaxDynamicPrice)
            throw ConversionError(LineError(number, QStringLiteral("'%1' is no price per kWh (beyond %2 either way)")
                                                        .arg(fields[1].trimmed())
                                                        .arg(MaxDynamicPrice, 0, 'f', 0)));
        // The line number stays with the price so that the step checks after the loop can still
        // name the line.
        byStart[*start] = {price, number};
    }
    if (byStart.empty())
        throw ConversionError(QStringLiteral("the file holds no prices"));
    if (byStart.size() < 2)
        throw ConversionError(QStringLiteral("one price alone does not tell for how long it holds"));

    // The shortest distance becomes the step. Starts less than a minute apart give 0, which is
    // none of the allowed steps and so is refused before the modulo below divides by it.
    qint64 step = std::numeric_limits<qint64>::max();
    std::map<qint64, int> gaps; // minutes between neighbours, how often
    for (auto it = std::next(byStart.begin()); it != byStart.end(); ++it) {
        const qint64 gap = std::prev(it)->first.secsTo(it->first) / 60;
        step = std::min(step, gap);
        ++gaps[gap];
    }
    // The step most prices keep: a start closer than it to the one before is out of the file's step.
    const qint64 usual =
        std::ranges::max_element(gaps, [](const auto& a, const auto& b) { return a.second < b.second; })->first;
    // Starts at 10:00, 11:00, 11:15, 12:00 and 13:00 have gaps of 60, 15, 45 and 60: usual is 60,
    // step 15, and the line of 11:15 is named. Let through, that one line would cut every price to
    // 15 minutes and leave most of each hour without one.
    if (usual != step && std::ranges::find(DynamicPriceSteps, int(usual)) != std::end(DynamicPriceSteps))
        for (auto it = std::next(byStart.begin()); it != byStart.end(); ++it)
            if (std::prev(it)->first.secsTo(it->first) / 60 < usual)
                throw ConversionError(LineError(
                    it->second.second, QStringLiteral("%1 starts within the %2 minutes of the price before it, the "
                                                      "step of the file's other prices")
                                           .arg(it->first.toString(QStringLiteral("yyyy-MM-dd hh:mm")))
                                           .arg(usual)));
    if (std::ranges::find(DynamicPriceSteps, int(step)) == std::end(DynamicPriceSteps))
        throw ConversionError(
            QStringLiteral("the closest prices are %1 minutes apart; prices come every 15, 30 or 60 minutes")
                .arg(step));
    QList<TDynamicPrice> prices;
    for (const auto& [start, price] : byStart) {
        const QTime time = start.time();
        // Steps are counted from midnight: with a step of 30, 10:15 is minute 615, which leaves 15
        // and is refused.
        if (time.second() != 0 || (time.hour() * 60 + time.minute()) % step != 0)
            throw ConversionError(LineError(price.second, QStringLiteral("%1 does not start a step of %2 minutes")
                                                              .arg(start.toString(QStringLiteral("yyyy-MM-dd hh:mm")))
                                                              .arg(step)));
        // Each price lasts one step, not until the next start, so a gap in the file stays a time
        // without a price.
        prices << TDynamicPrice{start, int(step), price.first};
    }
    return prices;
}

} // namespace korvex
