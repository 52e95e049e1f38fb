#include "core/common/Environment.h"
#include "core/common/Errors.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include <algorithm>

namespace korvex {

TEnvironment Environment;

namespace {

QString Basic(const QString& section, const QString& key, const QString& defaultValue)
{
    return ReadSystemBasic(section, key, defaultValue);
}

double TariffDouble(const QString& key)
{
    return ParseDouble(Basic(QStringLiteral("Tariff"), key, QStringLiteral("0")));
}

} // namespace

void LoadEnvironment()
{
    const QString gateway = QStringLiteral("Gateway");
    const QString account = QStringLiteral("Account");
    const QString tariff = QStringLiteral("Tariff");
    // Filled on a copy, so that a bad value leaves the record as it was.
    TEnvironment env = Environment;

    env.Co2Factor = ParseDouble(Basic(gateway, QStringLiteral("CO2Conversion"), QStringLiteral("0.495")));
    env.CurrencySign = CurrencySymbol(Basic(gateway, QStringLiteral("CurrencyUnit"), QStringLiteral("USD")));
    env.UserName = Basic(account, QStringLiteral("username"), QString());
    env.Email = Basic(account, QStringLiteral("email"), QString());
    env.SendToEmail = ParseBool(Basic(account, QStringLiteral("SendToEmail"), QStringLiteral("false")));
    // Zero or less would collect on every tick.
    env.CollectInterval = ParseInt(Basic(account, QStringLiteral("CollectDataInterval"), QStringLiteral("1")));

    // Only a hand-edited file holds values out of range; they are brought to the nearest one.
    const int mode = ParseInt(Basic(tariff, QStringLiteral("TariffMode"), QStringLiteral("0")));
    env.TariffMode = static_cast<quint8>(std::clamp(mode, 0, 2));
    env.SimpleRate = TariffDouble(QStringLiteral("SimpleRate"));
    env.TierCount = std::clamp(ParseInt(Basic(tariff, QStringLiteral("tieredThresoldNum"), QStringLiteral("4"))), 2, 4);
    for (int k = 1; k <= 4; ++k) {
        env.TieredRates[k - 1] = TariffDouble(QStringLiteral("TieredRate%1").arg(k));
        env.TieredThresholds[k - 1] = TariffDouble(QStringLiteral("TieredThreshold%1").arg(k));
    }
    env.RateCount = std::clamp(ParseInt(Basic(tariff, QStringLiteral("tariffRateNums"), QStringLiteral("3"))), 2, 6);
    const QString yes = QStringLiteral("true");
    for (int n = 1; n <= 6; ++n) {
        TTariffRateRecord& rate = env.Rates[n - 1];
        const auto key = [n](const char16_t* name) { return QString::fromUtf16(name) + QString::number(n); };
        rate.Color = ParseColor(Basic(tariff, key(u"rateColor"), QStringLiteral("0,255,0")));
        rate.Name = Basic(tariff, key(u"rateName"), key(u"rate"));
        rate.Cost = TariffDouble(key(u"rateCost"));
        rate.StartTime = ParseTimeOfDay(Basic(tariff, key(u"rateStartTime"), QStringLiteral("00:00:00")));
        rate.EndTime = ParseTimeOfDay(Basic(tariff, key(u"rateEndTime"), QStringLiteral("00:00:00")));
        rate.Mon = ParseBool(Basic(tariff, key(u"rateMon"), yes));
        rate.Tue = ParseBool(Basic(tariff, key(u"rateTue"), yes));
        rate.Wed = ParseBool(Basic(tariff, key(u"rateWed"), yes));
        rate.Thu = ParseBool(Basic(tariff, key(u"rateThu"), yes));
        rate.Fri = ParseBool(Basic(tariff, key(u"rateFri"), yes));
        rate.Sat = ParseBool(Basic(tariff, key(u"rateSat"), yes));
        rate.Sun = ParseBool(Basic(tariff, key(u"rateSun"), yes));
    }
    Environment = env;
}

void SelectGateway(const QString& section, const QString& gatewayId)
{
    Environment.GatewaySection = section;
    Environment.GatewayId = gatewayId;
    Environment.LastUpdateTime = ReadNetwork(GatewayKeySection(gatewayId), QStringLiteral("LastUpdateTime"), QString());
}

quint32 ParseColor(const QString& text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 3)
        throw ConversionError(QStringLiteral("'%1' is not a valid colour").arg(text));
    quint32 color = 0;
    for (int i = 0; i < 3; ++i) {
        const int part = ParseInt(parts[i]);
        if (part < 0 || part > 255)
            throw ConversionError(QStringLiteral("'%1' is not a valid colour").arg(text));
        color |= quint32(part) << (8 * i);
    }
    return color;
}

QString FormatColor(quint32 color)
{
    return QStringLiteral("%1,%2,%3").arg(color & 0xFF).arg((color >> 8) & 0xFF).arg((color >> 16) & 0xFF);
}

QDateTime ParseTimeOfDay(const QString& text)
{
    const QStringList parts = text.split(u':');
    if (parts.size() != 3)
        throw ConversionError(QStringLiteral("'%1' is not a valid time").arg(text));
    const QTime time(ParseInt(parts[0]), ParseInt(parts[1]), ParseInt(parts[2]));
    if (!time.isValid())
        throw ConversionError(QStringLiteral("'%1' is not a valid time").arg(text));
    return QDateTime(QDate(2011, 4, 23), time, Qt::UTC);
}

QString FormatTimeOfDay(const QDateTime& time)
{
    return time.time().toString(QStringLiteral("hh:mm:ss"));
}

} // namespace korvex
