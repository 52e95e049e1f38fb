#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace korvex {

// An ini file in memory: section and key names match without regard to case or to
// blanks around them, sections and keys keep file order, CR LF, LF and CR-only files
// read alike. Each line is UTF-8 where it is valid UTF-8 and Windows-1252 otherwise;
// UTF-16 with or without a byte-order mark reads too. Lines that are neither a
// section, a key=value nor blank are kept as they are, and so is a header line's text
// after ']'. A rewritten file is UTF-8 (with a mark where it had one or was UTF-16);
// each line it does not change keeps its own line end, a new or changed line takes
// the file's most common one; a new file is LF without a mark.
class IniFile {
public:
    // A settings file holds a few KB: a larger file is refused, not read.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    // The file as it is now; a missing file gives an empty document. Throws
    // SettingsError for a file that is there but cannot be read in full: not a regular
    // file, larger than MaxFileSize, not text, or a read that fails. What a file held
    // (or why it could not be read) is kept for the process and given again while the
    // file stays the version it was (FileVersion.h); a file that changed, or was
    // changed within a clock tick of that read, is read again.
    static IniFile Load(const QString& path);
    // Load for readers, which go on with their defaults: a file that cannot be read
    // gives an empty document and one exception-log line, once a process for each
    // file and cause.
    static IniFile LoadForReading(const QString& path);

    QString value(const QString& section, const QString& key, const QString& defaultValue) const;
    bool contains(const QString& section, const QString& key) const;
    // Sets a value, adding the section and key at the end when new.
    // Throws SettingsError for a section, key or value that would break the file's lines.
    void setValue(const QString& section, const QString& key, const QString& value);
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Writes the whole document atomically (temporary file, then rename); the old
    // file stays whole when anything fails. A replaced file keeps its owner, group and
    // mode; where the owner cannot be kept the write is refused. Throws SettingsError
    // on failure. The next Load reads the written file.
    void save(const QString& path) const;

private:
    struct Entry {
        QString key;
        QString value;
        QString rawLine;
        QString lineEnd; // as read; empty for a line this program wrote
        bool isKey = false;
    };
    struct Section {
        QString name;
        QString headerLine; // as read; empty for a section this program added
        QString headerLineEnd;
        QList<Entry> entries;
    };
    QList<Section> m_sections{Section{}};     // the first one holds lines before any section (name empty)
    QString m_lineEnd = QStringLiteral("\n"); // the file's most common line end
    bool m_bom = false;
    static IniFile Parse(const QString& path);
    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
};

// One key of one file: read from the file as Load gives it, or written in one replacement.
QString ReadIniString(const QString& section, const QString& key, const QString& defaultValue, const QString& filePath);
void WriteIniString(const QString& section, const QString& key, const QString& value, const QString& filePath);

// Several keys, of any sections of one file, in one replacement of the file, in the given order.
struct IniEntry {
    QString section;
    QString key;
    QString value;
};
using IniEntries = QList<IniEntry>;
void WriteIniEntries(const IniEntries& entries, const QString& filePath);

} // namespace korvex
