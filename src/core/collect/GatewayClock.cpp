#include "core/collect/GatewayClock.h"
#include "core/common/Clock.h"
#include "core/common/SettingKeys.h"
#include "core/link/Protocol.h"
#include <array>
#include <cmath>
#include <cstdlib>

namespace korvex {

namespace {

// The three numbers of a text split at a separator, the i-th of minDigits[i] to
// maxDigits[i] decimal digits.
std::optional<std::array<int, 3>> ThreeNumbers(const QString& reply, QChar separator, std::array<int, 3> minDigits,
                                               std::array<int, 3> maxDigits)
{
    const QStringList parts = TrimBlanksAndControls(reply).split(separator);
    if (parts.size() != 3)
        return std::nullopt;
    std::array<int, 3> numbers{};
    for (size_t i = 0; i < 3; ++i) {
        const QString& part = parts[qsizetype(i)];
        if (part.size() < minDigits[i] || part.size() > maxDigits[i])
            return std::nullopt;
        for (QChar c : part)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        numbers[i] = part.toInt();
    }
    return numbers;
}

} // namespace

std::optional<QDate> GatewayDate(const QString& reply)
{
    const auto numbers = ThreeNumbers(reply, u'/', {1, 1, 4}, {2, 2, 4});
    if (!numbers)
        return std::nullopt;
    const auto [month, day, year] = *numbers;
    const QDate date(year, month, day);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<QTime> GatewayTime(const QString& reply)
{
    const auto numbers = ThreeNumbers(reply, u':', {1, 1, 1}, {2, 2, 2});
    if (!numbers)
        return std::nullopt;
    const QTime time((*numbers)[0], (*numbers)[1], (*numbers)[2]);
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

std::optional<QDateTime> GatewayDateTime(const QString& dateReply, const QString& timeReply)
{
    const std::optional<QDate> date = GatewayDate(dateReply);
    const std::optional<QTime> time = GatewayTime(timeReply);
    if (!date || !time)
        return std::nullopt;
    return MakeDateTime(date->year(), date->month(), date->day(), time->hour(), time->minute(), time->second());
}

QString ClockOffsetText(qint64 seconds)
{
    const qint64 s = std::abs(seconds);
    constexpr qint64 day = 86400;
    if (s < 60)
        return QStringLiteral("%1 s").arg(s);
    if (s < 3600)
        return QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60);
    if (s < day)
        return QStringLiteral("%1 h %2 min").arg(s / 3600).arg(s % 3600 / 60);
    const qint64 days = s / day;
    if (days < 365)
        return QStringLiteral("%1 %2 %3 h").arg(days).arg(days == 1 ? u"day" : u"days").arg(s % day / 3600);
    const auto years = qint64(std::round(double(days) / 365.2425));
    return QStringLiteral("%1 days (about %2 %3)").arg(days).arg(years).arg(years == 1 ? u"year" : u"years");
}

qint64 FutureRecordToleranceSeconds()
{
    const Setting<int> tolerance = settings::FutureRecordTolerance();
    const int minutes = tolerance.read();
    return qint64(minutes >= 0 ? minutes : tolerance.defaultValue()) * 60;
}

} // namespace korvex
