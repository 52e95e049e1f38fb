#pragma once
// Every key of SystemBasic.ini and Network.ini, with its kind and its default: the
// one place that spells a key. Read with settings::CollectDataInterval().read(),
// write with .write(value), several keys of one file with SettingsWrite.
#include "core/common/Errors.h"
#include "core/common/Setting.h"
#include "core/common/Settings.h"
#include "core/common/TariffTypes.h"
#include "core/common/TextUtils.h"
#include <QLocale>
#include <array>

namespace korvex::settings {

namespace detail {

template <typename T>
Setting<T> Basic(QStringView section, QStringView key, const std::type_identity_t<T>& value, const SettingForm<T>& form)
{
    return Setting<T>(SettingsFile::SystemBasic, section.toString(), key.toString(), value, form);
}

template <typename T>
Setting<T> Net(QStringView section, QStringView key, const std::type_identity_t<T>& value, const SettingForm<T>& form)
{
    return Setting<T>(SettingsFile::Network, section.toString(), key.toString(), value, form);
}

inline QString Numbered(QStringView key, int n)
{
    return key.toString() + QString::number(n);
}

// "Met" n "_" suffix: the keys of meter n.
inline QString MeterKey(int n, QStringView suffix)
{
    return QStringLiteral("Met%1_").arg(n) + suffix.toString();
}

// A type name's numeric code, read with its blanks removed.
inline int ParseTypeCode(const QString& text)
{
    try {
        return ParseInt(QString(text).remove(u' '));
    } catch (const ConversionError&) {
        return ParseInt(text); // raises naming the text as stored
    }
}
inline const SettingForm<int> TypeCodeForm{&ParseTypeCode, [](const int& code) { return QString::number(code); }};

// A flag as the Windows program keeps it: "-1" for true, "0" for false; "true" and
// "false" read as well.
inline const SettingForm<bool> WindowsFlagForm{
    &ParseBool, [](const bool& v) { return v ? QStringLiteral("-1") : QStringLiteral("0"); }};

// "Month" or "Day"; any case reads.
inline quint8 ParseTierPeriod(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(u"Month", Qt::CaseInsensitive) == 0)
        return TiersPerMonth;
    if (t.compare(u"Day", Qt::CaseInsensitive) == 0)
        return TiersPerDay;
    throw ConversionError(QStringLiteral("'%1' is not Month or Day").arg(text));
}
inline const SettingForm<quint8> TierPeriodForm{&ParseTierPeriod, [](const quint8& v) {
                                                    return v == TiersPerDay ? QStringLiteral("Day")
                                                                            : QStringLiteral("Month");
                                                }};

// A day of the week by its short English name, "Mon" … "Sun", as Qt numbers it (1 … 7).
inline int ParseDayName(const QString& text)
{
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        if (text.trimmed().compare(QLocale::c().dayName(day, QLocale::ShortFormat), Qt::CaseInsensitive) == 0)
            return day;
    throw ConversionError(QStringLiteral("'%1' is not a day of the week (Mon … Sun)").arg(text));
}
inline const SettingForm<int> DayNameForm{
    &ParseDayName, [](const int& day) { return QLocale::c().dayName(day, QLocale::ShortFormat); }};

} // namespace detail

// ---------------------------------------------------------------- SystemBasic.ini

// [Gateway]: units and fees (basic settings)
inline Setting<QString> CurrencyUnit()
{
    return detail::Basic<QString>(u"Gateway", u"CurrencyUnit", QStringLiteral("USD"), TextForm);
}
inline Setting<QString> TemperatureUnit()
{
    return detail::Basic<QString>(u"Gateway", u"TemperatureUnit", QStringLiteral("C"), TextForm);
}
inline Setting<double> CO2Conversion()
{
    return detail::Basic<double>(u"Gateway", u"CO2Conversion", 0.495, DecimalForm);
}
// What a kWh fed in earns; an older tariff version keeps its own in its section.
inline Setting<double> SolarFeedbackFee(const QString& section = QStringLiteral("Gateway"))
{
    return detail::Basic<double>(section, u"SolarFeedbackFee", 1, DecimalForm);
}
inline Setting<double> WindFeedbackFee(const QString& section = QStringLiteral("Gateway"))
{
    return detail::Basic<double>(section, u"WindFeedbackFee", 1, DecimalForm);
}

// [const]: the choices the basic-settings screen offers
inline Setting<QStringList> CurrencyUnits()
{
    return detail::Basic<QStringList>(u"const", u"CurrencyUnits", ListForm.parse(QStringLiteral("RMB,USD,POUND")),
                                      ListForm);
}
inline Setting<QStringList> TemperatureUnits()
{
    return detail::Basic<QStringList>(u"const", u"TemperatureUnits", ListForm.parse(QStringLiteral("C,F")), ListForm);
}
inline Setting<QStringList> CO2Conversions()
{
    return detail::Basic<QStringList>(u"const", u"CO2Conversions", ListForm.parse(QStringLiteral("0.495")), ListForm);
}

// [Window]: the size of the program window, kept between starts (0: the screens' own size)
inline Setting<int> WindowWidth()
{
    return detail::Basic<int>(u"Window", u"Width", 0, IntegerForm);
}
inline Setting<int> WindowHeight()
{
    return detail::Basic<int>(u"Window", u"Height", 0, IntegerForm);
}
inline Setting<bool> WindowMaximized()
{
    return detail::Basic<bool>(u"Window", u"Maximized", false, BoolForm);
}

// [Alerts]: each alert is off until switched on; its threshold beside it (basic settings)
inline Setting<bool> AlwaysOnAlert()
{
    return detail::Basic<bool>(u"Alerts", u"AlwaysOnAlert", false, BoolForm);
}
// Per cent above the median of the 28 nights before.
inline Setting<double> AlwaysOnAbovePercent()
{
    return detail::Basic<double>(u"Alerts", u"AlwaysOnAbovePercent", 50, DecimalForm);
}
inline Setting<bool> DayEnergyAlert()
{
    return detail::Basic<bool>(u"Alerts", u"DayEnergyAlert", false, BoolForm);
}
// Per cent above the same weekdays' average, at the hour.
inline Setting<double> DayEnergyAbovePercent()
{
    return detail::Basic<double>(u"Alerts", u"DayEnergyAbovePercent", 50, DecimalForm);
}
inline Setting<int> DayEnergyHour()
{
    return detail::Basic<int>(u"Alerts", u"DayEnergyHour", 18, IntegerForm);
}
inline Setting<bool> NoDataAlert()
{
    return detail::Basic<bool>(u"Alerts", u"NoDataAlert", false, BoolForm);
}
inline Setting<int> NoDataMinutes()
{
    return detail::Basic<int>(u"Alerts", u"NoDataMinutes", 60, IntegerForm);
}

// [Account]
inline Setting<QString> UserName()
{
    return detail::Basic<QString>(u"Account", u"username", QString(), TextForm);
}
inline Setting<QString> Email()
{
    return detail::Basic<QString>(u"Account", u"email", QString(), TextForm);
}
inline Setting<bool> SendToEmail()
{
    return detail::Basic<bool>(u"Account", u"SendToEmail", false, detail::WindowsFlagForm);
}
// Minutes between collection runs.
inline Setting<int> CollectDataInterval()
{
    return detail::Basic<int>(u"Account", u"CollectDataInterval", 1, IntegerForm);
}
// How much later than the gateway's clock a record may be dated and still be taken, minutes.
inline Setting<int> FutureRecordTolerance()
{
    return detail::Basic<int>(u"Account", u"FutureRecordTolerance", 60, IntegerForm);
}
// Last year's consumption of month 1 … 12, kWh.
inline Setting<double> MonthConsumption(int month)
{
    return detail::Basic<double>(u"Account", detail::Numbered(u"Month", month), 0, DecimalForm);
}

// [Tariff]: the fields of the tariff model, in the spelling the tariff screen writes.
// The keys of one version take its section: [Tariff] for the newest version, which the
// tariff screen edits, TariffVersionSection(k) for the ones before it.
inline const QString TariffSection = QStringLiteral("Tariff");
// Version k = 1 … OlderTariffVersions(), oldest first.
inline QString TariffVersionSection(int k)
{
    return detail::Numbered(u"TariffVersion", k);
}
inline Setting<int> TariffMode(const QString& section = TariffSection)
{
    return detail::Basic<int>(section, u"tariffMode", 0, IntegerForm);
}
inline Setting<double> SimpleRate(const QString& section = TariffSection)
{
    return detail::Basic<double>(section, u"simpleRate", 0, DecimalForm);
}
inline Setting<int> TierCount(const QString& section = TariffSection)
{
    return detail::Basic<int>(section, u"tieredThresoldNum", 4, IntegerForm);
}
// Band k = 1 … 4.
inline Setting<double> TieredRate(int k, const QString& section = TariffSection)
{
    return detail::Basic<double>(section, detail::Numbered(u"TieredRate", k), 0, DecimalForm);
}
inline Setting<double> TieredThreshold(int k, const QString& section = TariffSection)
{
    return detail::Basic<double>(section, detail::Numbered(u"TieredThreshold", k), 0, DecimalForm);
}
inline Setting<int> RateCount(const QString& section = TariffSection)
{
    return detail::Basic<int>(section, u"tariffRateNums", 3, IntegerForm);
}
// Time-of-use rate n = 1 … 6.
inline Setting<quint32> RateColor(int n, const QString& section = TariffSection)
{
    return detail::Basic<quint32>(section, detail::Numbered(u"rateColor", n), ParseColor(QStringLiteral("0,255,0")),
                                  ColorForm);
}
inline Setting<QString> RateName(int n, const QString& section = TariffSection)
{
    return detail::Basic<QString>(section, detail::Numbered(u"rateName", n), detail::Numbered(u"rate", n), TextForm);
}
inline Setting<double> RateCost(int n, const QString& section = TariffSection)
{
    return detail::Basic<double>(section, detail::Numbered(u"rateCost", n), 0, DecimalForm);
}
inline Setting<QDateTime> RateStartTime(int n, const QString& section = TariffSection)
{
    return detail::Basic<QDateTime>(section, detail::Numbered(u"RateStartTime", n),
                                    ParseTimeOfDay(QStringLiteral("00:00:00")), TimeOfDayForm);
}
inline Setting<QDateTime> RateEndTime(int n, const QString& section = TariffSection)
{
    return detail::Basic<QDateTime>(section, detail::Numbered(u"RateEndTime", n),
                                    ParseTimeOfDay(QStringLiteral("00:00:00")), TimeOfDayForm);
}
// Whether rate n applies on a weekday, day 0 = Monday … 6 = Sunday.
inline Setting<bool> RateDay(int n, int day, const QString& section = TariffSection)
{
    static constexpr std::array<const char16_t*, 7> keys = {u"RateMon", u"RateTue", u"RateWed", u"RateThu",
                                                            u"RateFri", u"RateSat", u"RateSun"};
    return detail::Basic<bool>(section, detail::Numbered(keys.at(size_t(day)), n), true, BoolForm);
}
// What the tiers count: "Month" (the calendar month's use) or "Day".
inline Setting<quint8> TierPeriod(const QString& section = TariffSection)
{
    return detail::Basic<quint8>(section, u"TierPeriod", TiersPerMonth, detail::TierPeriodForm);
}
// The price of a minute the imported prices leave without one.
inline Setting<double> DynamicBaseRate(const QString& section = TariffSection)
{
    return detail::Basic<double>(section, u"DynamicBaseRate", 0, DecimalForm);
}
// Per day, whatever the energy.
inline Setting<double> StandingCharge(const QString& section = TariffSection)
{
    return detail::Basic<double>(section, u"StandingCharge", 0, DecimalForm);
}
inline Setting<double> LevyPerKWh(const QString& section = TariffSection)
{
    return detail::Basic<double>(section, u"LevyPerKWh", 0, DecimalForm);
}
// A VAT or sales tax, per cent of the energy, the standing charge and the levy.
inline Setting<double> TaxPercent(const QString& section = TariffSection)
{
    return detail::Basic<double>(section, u"TaxPercent", 0, DecimalForm);
}
// The first day the version is in force, "yyyy-MM-dd"; empty: since ever.
inline Setting<QDate> TariffValidFrom(const QString& section = TariffSection)
{
    return detail::Basic<QDate>(section, u"ValidFrom", QDate(), DateForm);
}
// How many versions came before the one of [Tariff].
inline Setting<int> OlderTariffVersions()
{
    return detail::Basic<int>(TariffSection, u"Versions", 0, IntegerForm);
}
// Days priced with the time-of-use slices of HolidayDayType, "yyyy-MM-dd" joined by ",".
inline Setting<QList<QDate>> Holidays()
{
    return detail::Basic<QList<QDate>>(TariffSection, u"Holidays", {}, DateListForm);
}
inline Setting<int> HolidayDayType()
{
    return detail::Basic<int>(TariffSection, u"HolidayDayType", Qt::Sunday, detail::DayNameForm);
}
// The day of the month a billing cycle starts on, 1 … 28.
inline Setting<int> CycleStartDay()
{
    return detail::Basic<int>(TariffSection, u"CycleStartDay", 1, IntegerForm);
}

// [Email]: the outgoing mail account
inline Setting<QString> SmtpServer()
{
    return detail::Basic<QString>(u"Email", u"SMTPServer", QString(), TextForm);
}
// Kept as a text, as typed: the mail planner refuses one that is no port rather than
// taking the default.
inline Setting<QString> SmtpPort()
{
    return detail::Basic<QString>(u"Email", u"SMTPPort", QStringLiteral("25"), TextForm);
}
// "STARTTLS", or "TLS" for TLS from the first byte; empty (a file older than the
// key): TLS from the start on port 465, STARTTLS on any other.
inline Setting<QString> SmtpSecurity()
{
    return detail::Basic<QString>(u"Email", u"Security", QString(), TextForm);
}
inline Setting<QString> SmtpUsername()
{
    return detail::Basic<QString>(u"Email", u"Username", QString(), TextForm);
}
inline Setting<QString> SmtpPassword()
{
    return detail::Basic<QString>(u"Email", u"Password", QString(), SecretForm);
}
// A file of authorities to trust for a private mail server; empty: the system's.
inline Setting<QString> SmtpCAFile()
{
    return detail::Basic<QString>(u"Email", u"CAFile", QString(), TextForm);
}
inline Setting<QString> SmtpFrom()
{
    return detail::Basic<QString>(u"Email", u"From", QString(), TextForm);
}

// [Mqtt]: publishing to a broker. Kept as texts: the publisher checks each value and
// stays off with a message for one it cannot use, rather than taking a default.
inline Setting<QString> MqttEnabled()
{
    return detail::Basic<QString>(u"Mqtt", u"Enabled", QStringLiteral("false"), TextForm);
}
inline Setting<QString> MqttHost()
{
    return detail::Basic<QString>(u"Mqtt", u"Host", QString(), TextForm);
}
// Empty: 1883, or 8883 with Tls.
inline Setting<QString> MqttPort()
{
    return detail::Basic<QString>(u"Mqtt", u"Port", QString(), TextForm);
}
inline Setting<QString> MqttTls()
{
    return detail::Basic<QString>(u"Mqtt", u"Tls", QStringLiteral("false"), TextForm);
}
inline Setting<QString> MqttCaFile()
{
    return detail::Basic<QString>(u"Mqtt", u"CaFile", QString(), TextForm);
}
inline Setting<QString> MqttUsername()
{
    return detail::Basic<QString>(u"Mqtt", u"Username", QString(), TextForm);
}
inline Setting<QString> MqttPassword()
{
    return detail::Basic<QString>(u"Mqtt", u"Password", QString(), SecretForm);
}
inline Setting<QString> MqttTopicPrefix()
{
    return detail::Basic<QString>(u"Mqtt", u"TopicPrefix", QStringLiteral("korvex"), TextForm);
}
inline Setting<QString> MqttDiscovery()
{
    return detail::Basic<QString>(u"Mqtt", u"Discovery", QStringLiteral("true"), TextForm);
}
inline Setting<QString> MqttDiscoveryPrefix()
{
    return detail::Basic<QString>(u"Mqtt", u"DiscoveryPrefix", QStringLiteral("homeassistant"), TextForm);
}

// [Log]: what the log folder keeps (Logging.h).
inline Setting<bool> LogCommunication()
{
    return detail::Basic<bool>(u"Log", u"Communication", false, BoolForm);
}
inline Setting<int> LogCommunicationDays()
{
    return detail::Basic<int>(u"Log", u"CommunicationDays", 7, IntegerForm);
}
inline Setting<int> LogCommunicationMaxMB()
{
    return detail::Basic<int>(u"Log", u"CommunicationMaxMB", 100, IntegerForm);
}
inline Setting<int> LogDays()
{
    return detail::Basic<int>(u"Log", u"Days", 30, IntegerForm);
}

// [Forward]: every committed row to a time-series engine. Kept as texts, as [Mqtt] is:
// the forwarder checks each value and names the one it cannot use.
inline Setting<QString> ForwardEnabled()
{
    return detail::Basic<QString>(u"Forward", u"Enabled", QStringLiteral("false"), TextForm);
}
// The write endpoint: http(s)://host:port/write (InfluxDB 1.x, VictoriaMetrics) or
// …/api/v2/write (InfluxDB 2.x and 3.x).
inline Setting<QString> ForwardUrl()
{
    return detail::Basic<QString>(u"Forward", u"Url", QString(), TextForm);
}
inline Setting<QString> ForwardDatabase()
{
    return detail::Basic<QString>(u"Forward", u"Database", QString(), TextForm);
}
inline Setting<QString> ForwardOrg()
{
    return detail::Basic<QString>(u"Forward", u"Org", QString(), TextForm);
}
inline Setting<QString> ForwardBucket()
{
    return detail::Basic<QString>(u"Forward", u"Bucket", QString(), TextForm);
}
inline Setting<QString> ForwardToken()
{
    return detail::Basic<QString>(u"Forward", u"Token", QString(), SecretForm);
}
// A file of authorities to trust for the engine's certificate; empty: the system's.
inline Setting<QString> ForwardCAFile()
{
    return detail::Basic<QString>(u"Forward", u"CAFile", QString(), TextForm);
}
// How many days the outbox keeps rows the engine has not taken.
inline Setting<QString> ForwardOutboxDays()
{
    return detail::Basic<QString>(u"Forward", u"OutboxDays", QStringLiteral("30"), TextForm);
}

// ---------------------------------------------------------------- Network.ini

// [MAC-<address>]: a gateway found on the network
inline Setting<QString> GatewayIp(const QString& macSection)
{
    return detail::Net<QString>(macSection, u"ip", QString(), TextForm);
}
inline Setting<QString> GatewayHost(const QString& macSection)
{
    return detail::Net<QString>(macSection, u"Host", QString(), TextForm);
}
inline Setting<bool> GatewayDhcp(const QString& macSection)
{
    return detail::Net<bool>(macSection, u"DHCPENable", false, BoolForm);
}
inline Setting<QString> GatewayID(const QString& macSection)
{
    return detail::Net<QString>(macSection, u"GatewayID", QStringLiteral("1"), TextForm);
}
inline Setting<QString> GatewayMask(const QString& macSection)
{
    return detail::Net<QString>(macSection, u"MaskAddress", QString(), TextForm);
}
inline Setting<QString> GatewayRouter(const QString& macSection)
{
    return detail::Net<QString>(macSection, u"Gateway", QString(), TextForm);
}
inline Setting<QString> GatewayDns(const QString& macSection)
{
    return detail::Net<QString>(macSection, u"DNS", QString(), TextForm);
}

// [Gateway_<id>]: a gateway's own settings
// The name of the gateway's "MAC-" section.
inline Setting<QString> MacAddress(const QString& gatewayId)
{
    return detail::Net<QString>(GatewayKeySection(gatewayId), u"MacAddress", QString(), TextForm);
}
// Time of the newest stored minute sample.
inline Setting<QString> LastUpdateTime(const QString& gatewayId)
{
    return detail::Net<QString>(GatewayKeySection(gatewayId), u"LastUpdateTime", QString(), TextForm);
}
// Read through MeterCount, which caps it.
inline Setting<int> MetNums(const QString& gatewayId)
{
    return detail::Net<int>(GatewayKeySection(gatewayId), u"MetNums", 1, IntegerForm);
}
// Seconds between meter and temperature samples.
inline Setting<int> MetSampleInterval(const QString& gatewayId)
{
    return detail::Net<int>(GatewayKeySection(gatewayId), u"MetSampleInterval", 30, IntegerForm);
}
inline Setting<int> SensorsSampleInterval(const QString& gatewayId)
{
    return detail::Net<int>(GatewayKeySection(gatewayId), u"SensorsSampleInterval", 10, IntegerForm);
}
// Meter n = 1 … MetNums.
inline Setting<QString> MetId(const QString& gatewayId, int n)
{
    return detail::Net<QString>(GatewayKeySection(gatewayId), detail::MeterKey(n, u"ID"), QString::number(n), TextForm);
}
inline Setting<QString> MetDescription(const QString& gatewayId, int n)
{
    return detail::Net<QString>(GatewayKeySection(gatewayId), detail::MeterKey(n, u"Description"),
                                QStringLiteral("Met%1").arg(n), TextForm);
}
inline Setting<QString> MetMeterType(const QString& gatewayId, int n)
{
    return detail::Net<QString>(GatewayKeySection(gatewayId), detail::MeterKey(n, u"MeterType"),
                                QStringLiteral("Electric"), TextForm);
}
// Names whose numeric codes are TypeCode.
inline Setting<QString> MetElectricType(const QString& gatewayId, int n)
{
    return detail::Net<QString>(GatewayKeySection(gatewayId), detail::MeterKey(n, u"ElectricType"),
                                QStringLiteral("LOAD"), TextForm);
}
inline Setting<QString> MetLoadOrGenerationType(const QString& gatewayId, int n)
{
    return detail::Net<QString>(GatewayKeySection(gatewayId), detail::MeterKey(n, u"LoadOrGenerationType"),
                                QStringLiteral("Solar"), TextForm);
}
// The localized text of a working link.
inline QString NormalStatusText()
{
    return ReadResourceText(QStringLiteral("CommunicationStatus"), QStringLiteral("StatusNormal"),
                            QStringLiteral("Status normal"));
}
// Last known status texts; a missing one is unknown (empty): no status came yet.
inline Setting<QString> GatewayStatus(const QString& gatewayId)
{
    return detail::Net<QString>(GatewayKeySection(gatewayId), u"GatewayStatus", QString(), TextForm);
}
inline Setting<QString> WebServerStatus(const QString& gatewayId)
{
    return detail::Net<QString>(GatewayKeySection(gatewayId), u"WebServerStatus", QString(), TextForm);
}
inline Setting<QString> MetStatus(const QString& gatewayId, int n)
{
    return detail::Net<QString>(GatewayKeySection(gatewayId), QStringLiteral("MET%1_Status").arg(n), QString(),
                                TextForm);
}
inline Setting<QStringList> ErrorCodeList(const QString& gatewayId)
{
    return detail::Net<QStringList>(GatewayKeySection(gatewayId), u"ErrorCodeList", QStringList(), ListForm);
}
// Website upload.
inline Setting<bool> ActiveWebServer(const QString& gatewayId)
{
    return detail::Net<bool>(GatewayKeySection(gatewayId), u"ActiveWebServer", false, BoolForm);
}
inline Setting<QString> WebsiteUrl(const QString& gatewayId)
{
    return detail::Net<QString>(GatewayKeySection(gatewayId), u"URL", QString(), TextForm);
}
inline Setting<QString> WebsiteUsername(const QString& gatewayId)
{
    return detail::Net<QString>(GatewayKeySection(gatewayId), u"Username", QString(), TextForm);
}
inline Setting<QString> WebsitePassword(const QString& gatewayId)
{
    return detail::Net<QString>(GatewayKeySection(gatewayId), u"Password", QString(), SecretForm);
}
inline Setting<QString> WebTransmissionInterval(const QString& gatewayId)
{
    return detail::Net<QString>(GatewayKeySection(gatewayId), u"WebTransmissionInterval", QString(), TextForm);
}

// [Gateway<id>_<meter tab caption>]: hour factors, kept as typed, hour 0 … 23
enum class HourFactorDays { WeekDays, Saturday, Sunday };
inline Setting<QString> HourFactor(const QString& gatewayId, const QString& meterTab, HourFactorDays days, int hour)
{
    static constexpr std::array<const char16_t*, 3> keys = {u"WeekDays_", u"Saturday_", u"Sunday_"};
    return detail::Net<QString>(QStringLiteral("Gateway") + gatewayId + u'_' + meterTab,
                                detail::Numbered(keys.at(size_t(days)), hour), QStringLiteral("0"), TextForm);
}

// [const]: the meter screen's choice lists, and the numeric code of each type name
inline Setting<QStringList> ChoiceList(const QString& listKey)
{
    return detail::Net<QStringList>(u"CONST", listKey, QStringList(), ListForm);
}
inline Setting<int> TypeCode(const QString& typeName)
{
    return detail::Net<int>(u"CONST", typeName, 1, detail::TypeCodeForm);
}

// [Discovery]: where the LAN screen broadcasts its search
inline Setting<QString> DiscoveryBroadcastAddress()
{
    return detail::Net<QString>(u"Discovery", u"BroadcastAddress", QStringLiteral("255.255.255.255"), TextForm);
}
inline Setting<int> DiscoveryPort()
{
    return detail::Net<int>(u"Discovery", u"Port", 30303, IntegerForm);
}

} // namespace korvex::settings
