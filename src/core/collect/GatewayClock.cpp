#include "core/collect/GatewayClock.h"
#include "core/common/Clock.h"
#include "core/common/SettingKeys.h"
#include "core/link/Protocol.h"
#include <array>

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

qint64 FutureRecordToleranceSeconds()
{
    const Setting<int> tolerance = settings::FutureRecordTolerance();
    const int minutes = tolerance.read();
    return qint64(minutes >= 0 ? minutes : tolerance.defaultValue()) * 60;
}

} // namespace korvex
