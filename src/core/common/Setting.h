#pragma once
#include "core/common/IniFile.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <type_traits>

namespace korvex {

enum class SettingsFile { SystemBasic, Network };

// How one kind of value is kept as text. parse throws ConversionError for a text
// that is not of its kind; format is what parse reads back.
template <typename T>
struct SettingForm {
    T (*parse)(const QString& text);
    QString (*format)(const T& value);
};

extern const SettingForm<QString> TextForm;
extern const SettingForm<int> IntegerForm;
// Read with '.' and, where a value has a single ',' and no '.', with ',' (what a
// Windows PC with a decimal comma writes); always written with '.'.
extern const SettingForm<double> DecimalForm;
extern const SettingForm<bool> BoolForm;             // "true"/"false" written; a number reads too
extern const SettingForm<quint32> ColorForm;         // "red,green,blue", red in the lowest byte
extern const SettingForm<QDateTime> TimeOfDayForm;   // "hh:mm:ss" on 2011-04-23
extern const SettingForm<QStringList> ListForm;      // texts joined by ","; an empty text is no entry
extern const SettingForm<QDate> DateForm;            // "yyyy-MM-dd"; an empty text is the null date
extern const SettingForm<QList<QDate>> DateListForm; // "yyyy-MM-dd" joined by ","; read ascending, each once
extern const SettingForm<QString> SecretForm;        // stored protected (Secrets.h)

// The stored forms of colours and times of day, for code that shows or takes them.
quint32 ParseColor(const QString& text);
QString FormatColor(quint32 color);
QDateTime ParseTimeOfDay(const QString& text);
QString FormatTimeOfDay(const QDateTime& time);
// "yyyy-MM-dd"; ParseDate throws ConversionError for a text that is no such day.
QDate ParseDate(const QString& text);
QString FormatDate(const QDate& day);

namespace detail {
std::optional<QString> StoredText(SettingsFile file, const QString& section, const QString& key);
// One line a process for each file, section, key and stored text; reason is the parse error.
void LogUnreadableSetting(SettingsFile file, const QString& section, const QString& key, const QString& stored,
                          const QString& reason, const QString& defaultText);
// The ConversionError of a value whose stored text its own reader would not take.
[[noreturn]] void ThrowUnstorable(const QString& key, const QString& reason);
// "SystemBasic.ini [Account] CollectDataInterval".
QString SettingPlace(SettingsFile file, const QString& section, const QString& key);
} // namespace detail

// One key of one settings file with its kind and its default. The keys themselves
// are in SettingKeys.h; nothing else spells a key.
template <typename T>
class Setting {
public:
    Setting(SettingsFile file, QString section, QString key, T defaultValue, const SettingForm<T>& form)
        : m_file(file), m_section(std::move(section)), m_key(std::move(key)), m_default(std::move(defaultValue)),
          m_form(&form)
    {}

    // A missing file, section or key gives the default; so does a stored text that is
    // not of the key's kind, which also writes one exception-log line (once a process
    // for each text), and a file that cannot be read (IniFile::LoadForReading).
    T read() const
    {
        const std::optional<QString> stored = detail::StoredText(m_file, m_section, m_key);
        if (!stored)
            return m_default;
        try {
            return m_form->parse(*stored);
        } catch (const std::exception& e) {
            detail::LogUnreadableSetting(m_file, m_section, m_key, *stored, QString::fromUtf8(e.what()),
                                         m_form->format(m_default));
            return m_default;
        }
    }

    // One key in one replacement of the file; SettingsWrite writes several at once.
    // Throws SettingsError when the file cannot be written.
    void write(const T& value) const;

    SettingsFile file() const { return m_file; }
    const QString& section() const { return m_section; }
    const QString& key() const { return m_key; }
    const T& defaultValue() const { return m_default; }
    // The value as the file keeps it (without blanks around it). Throws ConversionError
    // for a value whose text read() would not take, such as a null time of day.
    QString text(const T& value) const
    {
        const QString stored = m_form->format(value).trimmed();
        try {
            m_form->parse(stored);
        } catch (const std::exception& e) {
            detail::ThrowUnstorable(m_key, QString::fromUtf8(e.what()));
        }
        return stored;
    }
    // The value as the next read() gives it back: what memory should hold once it is written.
    T asStored(const T& value) const { return m_form->parse(text(value)); }
    // The text as the file holds it, unparsed; nothing when the key is missing.
    std::optional<QString> storedText() const { return detail::StoredText(m_file, m_section, m_key); }
    // The stored value; nothing when the key is missing. Throws ConversionError for a
    // stored text that is not of the key's kind, where read() takes the default.
    std::optional<T> stored() const
    {
        const std::optional<QString> text = storedText();
        if (!text)
            return std::nullopt;
        return m_form->parse(*text);
    }
    // Where the key is, for messages: "SystemBasic.ini [Account] CollectDataInterval".
    QString place() const { return detail::SettingPlace(m_file, m_section, m_key); }

private:
    SettingsFile m_file;
    QString m_section;
    QString m_key;
    T m_default;
    const SettingForm<T>* m_form;
};

// Several keys of one settings file, of any sections, written in one atomic
// replacement of the file, in the order set: the file holds all of them or none.
class SettingsWrite {
public:
    template <typename T>
    SettingsWrite& set(const Setting<T>& setting, const std::type_identity_t<T>& value)
    {
        add(setting.file(), {setting.section(), setting.key(), setting.text(value)});
        return *this;
    }
    // Throws SettingsError when the file cannot be written or a value would break its
    // lines; the file is then as it was. (set throws ConversionError for a value its
    // reader would not take, before anything is written.)
    void save() const;

private:
    // Throws std::logic_error for a key of a second file: one write is one file.
    void add(SettingsFile file, IniEntry entry);
    std::optional<SettingsFile> m_file;
    IniEntries m_entries;
};

template <typename T>
void Setting<T>::write(const T& value) const
{
    SettingsWrite().set(*this, value).save();
}

} // namespace korvex
