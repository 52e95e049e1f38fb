#include "core/common/IniFile.h"
#include "core/common/Errors.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace korvex {

namespace {

// Names are compared as the file shows them: blanks around a name do not count, nor does case.
bool SameName(const QString& a, const QString& b)
{
    return QStringView(a).trimmed().compare(QStringView(b).trimmed(), Qt::CaseInsensitive) == 0;
}

bool HasLineBreak(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

void CheckSection(const QString& section)
{
    if (section.trimmed().isEmpty() || section.contains(u']') || HasLineBreak(section))
        throw SettingsError(QStringLiteral("Invalid settings section name \"%1\"").arg(section));
}

void CheckKey(const QString& key)
{
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty() || key.contains(u'=') || HasLineBreak(key) || trimmed.startsWith(u'[')
        || trimmed.startsWith(u';'))
        throw SettingsError(QStringLiteral("Invalid settings key \"%1\"").arg(key));
}

void CheckValue(const QString& key, const QString& value)
{
    if (HasLineBreak(value))
        throw SettingsError(QStringLiteral("The value of \"%1\" may not hold a line break").arg(key));
}

// Windows-1252 where it differs from Latin-1; 0 marks the five unassigned bytes.
constexpr char16_t kWindows1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QString DecodeWindows1252(QByteArrayView bytes)
{
    QString text = QString::fromLatin1(bytes);
    for (QChar& c : text) {
        if (c.unicode() >= 0x80 && c.unicode() < 0xA0 && kWindows1252High[c.unicode() - 0x80] != 0)
            c = QChar(kWindows1252High[c.unicode() - 0x80]);
    }
    return text;
}

// UTF-8 where the line is valid UTF-8; otherwise the Windows code page that a line
// edited on a Western Windows PC is saved in. A file may hold both.
QString DecodeLine(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? DecodeWindows1252(bytes) : text;
}

// The first line end of the text: CR LF, LF or CR alone; LF when there is none.
QString FirstLineEnd(QByteArrayView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            return QStringLiteral("\n");
        if (text[i] == '\r')
            return i + 1 < text.size() && text[i + 1] == '\n' ? QStringLiteral("\r\n") : QStringLiteral("\r");
    }
    return QStringLiteral("\n");
}

// Splits at CR LF, LF and a lone CR; a last line end ends the last line.
QList<QByteArrayView> SplitLines(QByteArrayView text)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.append(text.sliced(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}

} // namespace

// UTF-16 with a byte-order mark (as Notepad's "Unicode" saves it) is decoded whole;
// other text line by line. A file that had a mark is written back as UTF-8 with one.
QStringList IniFile::DecodeLines(const QByteArray& bytes)
{
    QByteArray body = bytes;
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        body = QString(utf16.decode(QByteArrayView(bytes).sliced(2))).toUtf8();
        m_bom = true;
    } else if (body.startsWith("\xEF\xBB\xBF")) {
        body.remove(0, 3);
        m_bom = true;
    }
    m_lineEnd = FirstLineEnd(body);
    QStringList lines;
    for (QByteArrayView line : SplitLines(body))
        lines << DecodeLine(line);
    return lines;
}

IniFile IniFile::Load(const QString& path)
{
    IniFile ini;
    ini.m_sections.append(Section{});
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ini;
    const QStringList lines = ini.DecodeLines(file.readAll());
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        const qsizetype close = trimmed.indexOf(u']');
        if (trimmed.startsWith(u'[') && close > 0) {
            // Text after the ']' is not ours to drop: the header line is written back as it was.
            ini.m_sections.append(Section{trimmed.mid(1, close - 1).trimmed(), line, {}});
            continue;
        }
        Entry entry;
        entry.rawLine = line;
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && !trimmed.startsWith(u';') && !line.left(eq).trimmed().isEmpty()) {
            entry.isKey = true;
            entry.key = line.left(eq).trimmed();
            entry.value = line.mid(eq + 1).trimmed();
        }
        ini.m_sections.last().entries.append(entry);
    }
    return ini;
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    for (qsizetype i = 1; i < m_sections.size(); ++i) {
        if (SameName(m_sections[i].name, name))
            return &m_sections[i];
    }
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name)
{
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

QString IniFile::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    if (const Section* s = findSection(section)) {
        for (const Entry& e : s->entries) {
            if (e.isKey && SameName(e.key, key))
                return e.value;
        }
    }
    return defaultValue;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    if (const Section* s = findSection(section)) {
        for (const Entry& e : s->entries) {
            if (e.isKey && SameName(e.key, key))
                return true;
        }
    }
    return false;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    CheckSection(section);
    CheckKey(key);
    CheckValue(key, value);
    if (m_sections.isEmpty())
        m_sections.append(Section{});
    Section* s = findSection(section);
    if (!s) {
        Section& last = m_sections.last();
        const bool hasContent = m_sections.size() > 1 || !last.entries.isEmpty();
        if (hasContent && (last.entries.isEmpty() || !last.entries.last().rawLine.trimmed().isEmpty()))
            last.entries.append(Entry{});
        m_sections.append(Section{section.trimmed(), QString(), {}});
        s = &m_sections.last();
    }
    for (Entry& e : s->entries) {
        if (e.isKey && SameName(e.key, key)) {
            e.value = value.trimmed();
            e.rawLine = e.key + u'=' + e.value;
            return;
        }
    }
    // A new key goes after the section's last non-blank line, so blank separators stay at the end.
    qsizetype at = s->entries.size();
    while (at > 0 && !s->entries[at - 1].isKey && s->entries[at - 1].rawLine.trimmed().isEmpty())
        --at;
    Entry entry;
    entry.isKey = true;
    entry.key = key.trimmed();
    entry.value = value.trimmed();
    entry.rawLine = entry.key + u'=' + entry.value;
    s->entries.insert(at, entry);
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (qsizetype i = 1; i < m_sections.size(); ++i)
        names << m_sections[i].name;
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    if (const Section* s = findSection(section)) {
        for (const Entry& e : s->entries) {
            if (e.isKey)
                names << e.key;
        }
    }
    return names;
}

void IniFile::save(const QString& path) const
{
    QString text;
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (i > 0) {
            const Section& s = m_sections[i];
            text += (s.headerLine.isEmpty() ? u'[' + s.name + u']' : s.headerLine) + m_lineEnd;
        }
        for (const Entry& e : m_sections[i].entries)
            text += e.rawLine + m_lineEnd;
    }
    QByteArray bytes = text.toUtf8();
    if (m_bom)
        bytes.prepend("\xEF\xBB\xBF");

    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw SettingsError(QStringLiteral("Cannot create the folder of \"%1\"").arg(path));
    // Renaming over a read-only file would succeed, and root may write any file; a file
    // without write permission bits is meant to stay as it is, whoever runs the program.
    constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (info.exists() && (!info.isWritable() || !(info.permissions() & anyWrite)))
        throw SettingsError(QStringLiteral("The settings file \"%1\" is read-only").arg(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw SettingsError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw SettingsError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
}

QString ReadIniString(const QString& section, const QString& key, const QString& defaultValue, const QString& filePath)
{
    return IniFile::Load(filePath).value(section, key, defaultValue);
}

void WriteIniString(const QString& section, const QString& key, const QString& value, const QString& filePath)
{
    WriteIniEntries({{section, key, value}}, filePath);
}

void WriteIniEntries(const IniEntries& entries, const QString& filePath)
{
    // The desktop program and the collector may share a folder: without the lock one
    // program's read-modify-write could undo the other's change.
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    QLockFile lock(filePath + QStringLiteral(".lock"));
    if (!lock.tryLock(5000))
        throw SettingsError(
            QStringLiteral("The settings file \"%1\" is in use or its folder is read-only").arg(filePath));
    // An existing file that cannot be read would otherwise be replaced by the one new key.
    const QFileInfo info(filePath);
    if (info.exists() && (!info.isFile() || !info.isReadable()))
        throw SettingsError(QStringLiteral("Cannot read the settings file \"%1\"").arg(filePath));
    IniFile ini = IniFile::Load(filePath);
    for (const IniEntry& e : entries)
        ini.setValue(e.section, e.key, e.value);
    ini.save(filePath);
}

} // namespace korvex
