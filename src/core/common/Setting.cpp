#include "core/common/Setting.h"
#include "core/common/Errors.h"
#include "core/common/Logging.h"
#include "core/common/Secrets.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include <algorithm>
#include <stdexcept>

namespace korvex {

namespace {

QString SettingsFilePathOf(SettingsFile file)
{
    return file == SettingsFile::SystemBasic ? SystemBasicIniPath() : NetworkIniPath();
}

QString SettingsFileName(SettingsFile file)
{
    return file == SettingsFile::SystemBasic ? QStringLiteral("SystemBasic.ini") : QStringLiteral("Network.ini");
}

double ParseStoredDecimal(const QString& text)
{
    if (text.count(u',') == 1 && !text.contains(u'.')) {
        try {
            return ParseDouble(QString(text).replace(u',', u'.'));
        } catch (const ConversionError&) {
            // The error below names the text as it was stored.
        }
    }
    return ParseDouble(text);
}

QStringList ParseList(const QString& text)
{
    return text.isEmpty() ? QStringList() : SplitText(text, QStringLiteral(","));
}

QDate ParseOptionalDate(const QString& text)
{
    return text.trimmed().isEmpty() ? QDate() : ParseDate(text);
}

QList<QDate> ParseDateList(const QString& text)
{
    QList<QDate> days;
    for (const QString& item : ParseList(text))
        days << ParseDate(item);
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

QString FormatDateList(const QList<QDate>& days)
{
    QStringList texts;
    for (const QDate& day : days)
        texts << FormatDate(day);
    return texts.join(u',');
}

} // namespace

const SettingForm<QString> TextForm{[](const QString& t) { return t; }, [](const QString& t) { return t; }};
const SettingForm<int> IntegerForm{&ParseInt, [](const int& v) { return QString::number(v); }};
const SettingForm<double> DecimalForm{&ParseStoredDecimal, [](const double& v) { return FormatDecimal(v); }};
const SettingForm<bool> BoolForm{&ParseBool,
                                 [](const bool& v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }};
const SettingForm<quint32> ColorForm{&ParseColor, [](const quint32& v) { return FormatColor(v); }};
const SettingForm<QDateTime> TimeOfDayForm{&ParseTimeOfDay, &FormatTimeOfDay};
const SettingForm<QStringList> ListForm{&ParseList, [](const QStringList& v) { return v.join(u','); }};
const SettingForm<QDate> DateForm{&ParseOptionalDate,
                                  [](const QDate& d) { return d.isValid() ? FormatDate(d) : QString(); }};
const SettingForm<QList<QDate>> DateListForm{&ParseDateList, &FormatDateList};
const SettingForm<QString> SecretForm{&RevealSecret, [](const QString& v) { return ProtectSecret(v); }};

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

QDate ParseDate(const QString& text)
{
    const QString t = text.trimmed();
    const QDate day = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (t.size() != 10 || !day.isValid())
        throw ConversionError(QStringLiteral("'%1' is not a day (yyyy-MM-dd)").arg(text));
    return day;
}

QString FormatDate(const QDate& day)
{
    // A null date has no text its reader takes back: the writer refuses it.
    return day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

namespace detail {

std::optional<QString> StoredText(SettingsFile file, const QString& section, const QString& key)
{
    const IniFile ini = IniFile::LoadForReading(SettingsFilePathOf(file));
    if (!ini.contains(section, key))
        return std::nullopt;
    return ini.value(section, key, QString());
}

void LogUnreadableSetting(SettingsFile file, const QString& section, const QString& key, const QString& stored,
                          const QString& reason, const QString& defaultText)
{
    // A run reads a key many times; the line is news only for a text not seen before.
    const QString occasion = QStringList{SettingsFilePathOf(file), section, key, stored}.join(u'\n');
    WriteExceptionLogOnce(
        occasion,
        QStringLiteral("%1: %2; the default '%3' is used").arg(SettingPlace(file, section, key), reason, defaultText));
}

QString SettingPlace(SettingsFile file, const QString& section, const QString& key)
{
    return QStringLiteral("%1 [%2] %3").arg(SettingsFileName(file), section, key);
}

void ThrowUnstorable(const QString& key, const QString& reason)
{
    throw ConversionError(QStringLiteral("%1: %2").arg(key, reason));
}

} // namespace detail

void SettingsWrite::add(SettingsFile file, IniEntry entry)
{
    if (m_file && *m_file != file)
        throw std::logic_error("one SettingsWrite writes the keys of one settings file");
    m_file = file;
    m_entries.append(std::move(entry));
}

void SettingsWrite::save() const
{
    if (m_file)
        WriteIniEntries(m_entries, SettingsFilePathOf(*m_file));
}

} // namespace korvex
