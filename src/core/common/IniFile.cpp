#include "core/common/IniFile.h"
#include "core/common/Errors.h"
#include "core/common/FileVersion.h"
#include "core/common/Logging.h"
#include "core/common/RegularFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMutex>
#include <QSaveFile>
#include <QStringDecoder>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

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
// edited on a Western Windows PC is saved in. A file may hold both. Only the file's
// first bytes can be a byte-order mark: one at the start of a line is its text.
QString DecodeLine(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? DecodeWindows1252(bytes) : text;
}

struct Line {
    QByteArrayView text;
    QByteArrayView end; // CR LF, LF, CR, or nothing for a last line without one
};

// Splits at CR LF, LF and a lone CR.
QList<Line> SplitLines(QByteArrayView text)
{
    QList<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        const qsizetype endStart = i;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        lines.append({text.sliced(start, endStart - start), text.sliced(endStart, i + 1 - endStart)});
        start = i + 1;
    }
    if (start < text.size())
        lines.append({text.sliced(start), {}});
    return lines;
}

// The most common line end, the first seen of equally common ones; LF when there is none.
QString CommonLineEnd(const QList<Line>& lines)
{
    QList<QPair<QByteArrayView, int>> counts;
    for (const Line& line : lines) {
        if (line.end.isEmpty())
            continue;
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == line.end; });
        if (it == counts.end())
            counts.append({line.end, 1});
        else
            ++it->second;
    }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? QStringLiteral("\n") : QString::fromLatin1(most->first);
}

// UTF-16 without a mark: the text of a settings file is mostly ASCII, so most code
// units have a NUL high byte and almost none a NUL low byte. No 8-bit text holds NUL.
std::optional<QStringDecoder::Encoding> Utf16WithoutMark(QByteArrayView bytes)
{
    if (bytes.size() < 2 || bytes.size() % 2 != 0)
        return std::nullopt;
    qsizetype evenNuls = 0;
    qsizetype oddNuls = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0')
            ++(i % 2 == 0 ? evenNuls : oddNuls);
    }
    const qsizetype units = bytes.size() / 2;
    const auto mostlyNulAt = [units](qsizetype high, qsizetype low) { return high * 4 >= units && low * 10 <= high; };
    if (mostlyNulAt(oddNuls, evenNuls))
        return QStringDecoder::Utf16LE;
    if (mostlyNulAt(evenNuls, oddNuls))
        return QStringDecoder::Utf16BE;
    return std::nullopt;
}

struct DecodedText {
    struct Line {
        QString text;
        QString end;
    };
    QList<Line> lines;
    QString commonEnd;
    bool bom = false;
};

// UTF-16 (with a mark, as Notepad's "Unicode" saves it, or without) is decoded whole,
// other text line by line. Nothing for bytes that are no text: a NUL is in none.
std::optional<DecodedText> DecodeText(const QByteArray& bytes)
{
    DecodedText decoded;
    QByteArray body = bytes;
    const bool marked = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    const qsizetype mark = marked ? 2 : 0;
    const std::optional<QStringDecoder::Encoding> utf16 =
        marked ? (bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE)
               : Utf16WithoutMark(bytes);
    if (utf16) {
        QStringDecoder decoder(*utf16, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        body = QString(decoder.decode(QByteArrayView(bytes).sliced(mark))).toUtf8();
        decoded.bom = true;
    } else if (body.startsWith("\xEF\xBB\xBF")) {
        body.remove(0, 3);
        decoded.bom = true;
    }
    if (body.contains('\0'))
        return std::nullopt;
    const QList<Line> lines = SplitLines(body);
    for (const Line& line : lines)
        decoded.lines.append({DecodeLine(line.text), QString::fromLatin1(line.end)});
    decoded.commonEnd = CommonLineEnd(lines);
    return decoded;
}

[[noreturn]] void ThrowUnreadable(const QString& path, const QString& cause)
{
    throw SettingsError(QStringLiteral("Cannot read the settings file \"%1\": %2").arg(path, cause));
}

// The bytes of the file; nothing when it is missing. Never a named pipe or a device,
// never more than MaxFileSize.
std::optional<QByteArray> ReadFileBytes(const QString& path)
{
    try {
        return ReadRegularFile(path, IniFile::MaxFileSize);
    } catch (const FileReadError& e) {
        ThrowUnreadable(path, e.cause());
    }
}

// The replacement takes the owner, group and mode of the file it replaces: root
// rewriting a user's file must leave it the user's. Without the right to keep the
// owner the write is refused rather than the file handed to this user.
void KeepOwnerAndMode(int fd, const struct stat& old, const QString& path)
{
    struct stat fresh {};
    if (::fstat(fd, &fresh) != 0)
        throw SettingsError(QStringLiteral("Cannot write \"%1\": %2").arg(path, qt_error_string(errno)));
    if ((fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        throw SettingsError(
            QStringLiteral("Cannot write \"%1\" and keep its owner: %2").arg(path, qt_error_string(errno)));
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        throw SettingsError(
            QStringLiteral("Cannot write \"%1\" and keep its mode: %2").arg(path, qt_error_string(errno)));
}

// What reading a file gave, with the version the file had just before it was read.
struct ReadOutcome {
    FileVersion version;
    std::variant<IniFile, QString> document; // or why the file could not be read
};

// A start reads hundreds of keys of the same three files: each is parsed once, and again
// when it changed. Threads share it.
class ReadFiles {
public:
    std::optional<ReadOutcome> find(const QString& path, const FileVersion& version)
    {
        const QMutexLocker lock(&m_lock);
        const auto it = m_files.constFind(path);
        if (it == m_files.constEnd() || !(it->version == version))
            return std::nullopt;
        return *it;
    }
    void keep(const QString& path, const ReadOutcome& outcome)
    {
        const QMutexLocker lock(&m_lock);
        m_files.insert(path, outcome);
    }
    void forget(const QString& path)
    {
        const QMutexLocker lock(&m_lock);
        m_files.remove(path);
    }

private:
    QMutex m_lock;
    QHash<QString, ReadOutcome> m_files;
};

ReadFiles& TheReadFiles()
{
    static ReadFiles files;
    return files;
}

} // namespace

IniFile IniFile::Load(const QString& path)
{
    // The version is taken before the read: a change during the read gives the next
    // Load another version, never this one with older content.
    const qint64 asked = WallClockNs();
    const std::optional<FileVersion> version = FileVersionOf(path);
    if (!version) {
        TheReadFiles().forget(path);
        return Parse(path);
    }
    std::optional<ReadOutcome> outcome = TheReadFiles().find(path, *version);
    if (!outcome) {
        outcome = ReadOutcome{*version, IniFile()};
        try {
            outcome->document = Parse(path);
        } catch (const SettingsError& e) {
            outcome->document = e.message();
        }
        if (version->tellsChangesAfter(asked))
            TheReadFiles().keep(path, *outcome);
        else
            TheReadFiles().forget(path);
    }
    if (const QString* unreadable = std::get_if<QString>(&outcome->document))
        throw SettingsError(*unreadable);
    return std::get<IniFile>(outcome->document);
}

IniFile IniFile::Parse(const QString& path)
{
    IniFile ini;
    const std::optional<QByteArray> bytes = ReadFileBytes(path);
    if (!bytes)
        return ini;
    const std::optional<DecodedText> text = DecodeText(*bytes);
    if (!text)
        ThrowUnreadable(path, QStringLiteral("it is not a text file"));
    ini.m_bom = text->bom;
    ini.m_lineEnd = text->commonEnd;
    for (const auto& [line, end] : text->lines) {
        const QString trimmed = line.trimmed();
        const qsizetype close = trimmed.indexOf(u']');
        if (trimmed.startsWith(u'[') && close > 0) {
            // Text after the ']' is not ours to drop: the header line is written back as it was.
            ini.m_sections.append(Section{trimmed.mid(1, close - 1).trimmed(), line, end, {}});
            continue;
        }
        Entry entry;
        entry.rawLine = line;
        entry.lineEnd = end;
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

IniFile IniFile::LoadForReading(const QString& path)
{
    try {
        return Load(path);
    } catch (const SettingsError& e) {
        WriteExceptionLogOnce(e.message(), e.message() + QStringLiteral("; its defaults are used"));
        return IniFile();
    }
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
    Section* s = findSection(section);
    if (!s) {
        Section& last = m_sections.last();
        const bool hasContent = m_sections.size() > 1 || !last.entries.isEmpty();
        if (hasContent && (last.entries.isEmpty() || !last.entries.last().rawLine.trimmed().isEmpty()))
            last.entries.append(Entry{});
        m_sections.append(Section{section.trimmed(), QString(), QString(), {}});
        s = &m_sections.last();
    }
    for (Entry& e : s->entries) {
        if (e.isKey && SameName(e.key, key)) {
            e.value = value.trimmed();
            e.rawLine = e.key + u'=' + e.value;
            e.lineEnd.clear();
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
    const auto withEnd = [this](const QString& line, const QString& end) {
        return line + (end.isEmpty() ? m_lineEnd : end);
    };
    QString text;
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const Section& s = m_sections[i];
        if (i > 0)
            text += withEnd(s.headerLine.isEmpty() ? u'[' + s.name + u']' : s.headerLine, s.headerLineEnd);
        for (const Entry& e : s.entries)
            text += withEnd(e.rawLine, e.lineEnd);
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
    // The file a link names is the one replaced, as QSaveFile does.
    struct stat old {};
    const bool replacing = ::stat(QFile::encodeName(path).constData(), &old) == 0;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw SettingsError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    if (replacing)
        KeepOwnerAndMode(file.handle(), old, path);
    // A small file waits in the write buffer, and commit() does not report a failure to
    // write it out: flush() does.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        throw SettingsError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    TheReadFiles().forget(path);
}

QString ReadIniString(const QString& section, const QString& key, const QString& defaultValue, const QString& filePath)
{
    return IniFile::LoadForReading(filePath).value(section, key, defaultValue);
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
    // Load raises for a file it cannot read in full, which would otherwise be replaced
    // by the new keys alone.
    IniFile ini = IniFile::Load(filePath);
    for (const IniEntry& e : entries)
        ini.setValue(e.section, e.key, e.value);
    ini.save(filePath);
}

} // namespace korvex
