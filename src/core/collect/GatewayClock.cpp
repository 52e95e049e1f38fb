#include "core/collect/GatewayClock.h"
#include "core/common/Clock.h"
#include "core/common/SettingKeys.h"
#include "core/common/TextUtils.h"
#include "core/link/Protocol.h"

namespace korvex {

std::optional<QDateTime> GatewayDateTime(const QString& dateReply, const QString& timeReply)
{
    const QDate date = QDate::fromString(TrimBlanksAndControls(dateReply), QStringLiteral("MM/dd/yyyy"));
    const QTime time = QTime::fromString(TrimBlanksAndControls(timeReply), QStringLiteral("hh:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return MakeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

qint64 FutureRecordToleranceSeconds()
{
    const Setting<int> tolerance = settings::FutureRecordTolerance();
    const int minutes = tolerance.read();
    return qint64(minutes >= 0 ? minutes : tolerance.defaultValue()) * 60;
}

} // namespace korvex
