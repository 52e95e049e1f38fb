/*
 * Checks the reading and writing of ini files down to the byte. A test writes chosen bytes into a
 * TempHome, goes through IniFile (Load, setValue, save) or through the one-call functions
 * ReadIniString, WriteIniString and WriteIniEntries, and compares the values or the whole file
 * afterwards. The main rules are that names match in any case, lines that are not changed keep
 * their text, a refused or failed write leaves the old file as it was, and a read sees the file as
 * it is at that moment. Some tests change the size limit, a signal handler or the file-system
 * user, and put them back before they check results.
 */
#include "core/common/IniFile.h"
#include "TestHome.h"
#include "core/common/Errors.h"
#include "core/common/FileVersion.h"
#include <QStringEncoder>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korvex;
using korvex::test::TempHome;

namespace {

// What the Windows program leaves behind: CRLF, a BOM, its own key case, a comment.
const QByteArray kWindowsFile = "\xEF\xBB\xBF; written by the desktop program\r\n"
                                "[Account]\r\n"
                                "username=Ann\r\n"
                                "CollectDataInterval = 5 \r\n"
                                "\r\n"
                                "[Tariff]\r\n"
                                "TariffMode=2\r\n"
                                "rateName1=Nacht \xC3\xBC\r\n";

} // namespace

TEST(IniFile, ReadsAWindowsFileWithBomAndCrlf)
{
    TempHome home;
    home.write(QStringLiteral("a.ini"), kWindowsFile);
    const IniFile ini = IniFile::Load(home.file(QStringLiteral("a.ini")));
    // The section list gives names as the file spells them; only lookups ignore case.
    EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("Account"), QStringLiteral("Tariff")}));
    EXPECT_EQ(ini.value(QStringLiteral("account"), QStringLiteral("USERNAME"), {}), u"Ann");
    // The line reads "CollectDataInterval = 5 ", so blanks around the equals sign and at the
    // line's end are not part of the value.
    EXPECT_EQ(ini.value(QStringLiteral("ACCOUNT"), QStringLiteral("collectdatainterval"), {}), u"5");
    EXPECT_EQ(ini.value(QStringLiteral("tariff"), QStringLiteral("RateName1"), {}), QStringLiteral("Nacht \u00FC"));
    EXPECT_EQ(ini.value(QStringLiteral("Tariff"), QStringLiteral("missing"), QStringLiteral("dflt")), u"dflt");
    // A missing section gives the default just as a missing key does, so callers need not check
    // for the section first.
    EXPECT_EQ(ini.value(QStringLiteral("Nowhere"), QStringLiteral("username"), QStringLiteral("dflt")), u"dflt");
    EXPECT_TRUE(ini.contains(QStringLiteral("TARIFF"), QStringLiteral("tariffmode")));
}

TEST(IniFile, RewriteKeepsLineEndsBomOrderAndForeignLines)
{
    TempHome home;
    const QString path = home.file(QStringLiteral("a.ini"));
    home.write(QStringLiteral("a.ini"), kWindowsFile);
    IniFile ini = IniFile::Load(path);
    // The entry is found in spite of the other case, and the file's own spelling, username, stays.
    ini.setValue(QStringLiteral("ACCOUNT"), QStringLiteral("USERNAME"), QStringLiteral("Bob"));
    // A new key goes after the last entry of its section and before the blank line, so that the
    // gap to the next header is kept. It takes the caller's spelling.
    ini.setValue(QStringLiteral("account"), QStringLiteral("email"), QStringLiteral("bob@example.com"));
    // A section the file does not have is added at the end, after a blank line.
    ini.setValue(QStringLiteral("Email"), QStringLiteral("SMTPPort"), QStringLiteral("25"));
    ini.save(path);
    EXPECT_EQ(home.read(QStringLiteral("a.ini")), QByteArray("\xEF\xBB\xBF; written by the desktop program\r\n"
                                                             "[Account]\r\n"
                                                             "username=Bob\r\n"
                                                             "CollectDataInterval = 5 \r\n"
                                                             "email=bob@example.com\r\n"
                                                             "\r\n"
                                                             "[Tariff]\r\n"
                                                             "TariffMode=2\r\n"
                                                             "rateName1=Nacht \xC3\xBC\r\n"
                                                             "\r\n"
                                                             "[Email]\r\n"
                                                             "SMTPPort=25\r\n"));
}

TEST(IniFile, AFileInTheWindowsCodePageReadsAsSuch)
{
    TempHome home;
    const QString path = home.file(QStringLiteral("w.ini"));
    home.write(QStringLiteral("w.ini"), "[Tariff]\r\nrateName1=Nacht\xFC \x80\r\n");
    // The bytes FC and 80 are not valid UTF-8 here, so the line is taken as Windows-1252, where
    // they are the u with two dots and the euro sign.
    EXPECT_EQ(ReadIniString(QStringLiteral("Tariff"), QStringLiteral("rateName1"), {}, path),
              QStringLiteral("Nacht\u00FC \u20AC"));
    // Adding one key rewrites the whole file as UTF-8, the old line included: FC becomes C3 BC and
    // 80 becomes E2 82 AC. No byte order mark is added, since the file had none.
    WriteIniString(QStringLiteral("Tariff"), QStringLiteral("rateName2"), QStringLiteral("Tag"), path);
    EXPECT_EQ(home.read(QStringLiteral("w.ini")),
              QByteArray("[Tariff]\r\nrateName1=Nacht\xC3\xBC \xE2\x82\xAC\r\nrateName2=Tag\r\n"));
}

TEST(IniFile, NewFileIsWrittenWithLf)
{
    TempHome home;
    // The test makes no folder for this path itself; the write has to see to it.
    const QString path = home.file(QStringLiteral("sub/new.ini"));
    WriteIniString(QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("1"), path);
    WriteIniString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2"), path);
    // Another case of the same names, so this must replace the value 1 in the first section and
    // not add a third one. Sections stay in the order of their first write, B before A.
    WriteIniString(QStringLiteral("b"), QStringLiteral("K"), QStringLiteral("3"), path);
    EXPECT_EQ(home.read(QStringLiteral("sub/new.ini")), QByteArray("[B]\nk=3\n\n[A]\nk=2\n"));
    EXPECT_EQ(ReadIniString(QStringLiteral("a"), QStringLiteral("K"), {}, path), u"2");
}

TEST(IniFile, FirstOfDuplicateSectionsAndKeysWins)
{
    TempHome home;
    home.write(QStringLiteral("d.ini"), "[S]\nk=1\nK=2\n[s]\nk=3\n");
    const IniFile ini = IniFile::Load(home.file(QStringLiteral("d.ini")));
    EXPECT_EQ(ini.value(QStringLiteral("s"), QStringLiteral("k"), {}), u"1");
    // Both spellings in the first section are listed, while the second section of the same name
    // adds nothing. A caller that walks the keys can therefore meet one name twice and gets the
    // first value for both.
    EXPECT_EQ(ini.keys(QStringLiteral("S")), (QStringList{QStringLiteral("k"), QStringLiteral("K")}));
}

TEST(IniFile, RefusesNamesAndValuesThatWouldBreakTheFile)
{
    struct Case {
        QString section, key, value;
    };
    // Each row would read back as something else. A ']' ends the header early, a '=' splits the
    // key, a leading '[' or ';' makes the line a header or a comment, and a line break starts a
    // new line. A lone CR counts as a line break too, so it is refused in a value.
    const Case cases[] = {
        {QStringLiteral("a]b"), QStringLiteral("k"), QStringLiteral("v")},
        {QStringLiteral("a\nb"), QStringLiteral("k"), QStringLiteral("v")},
        {QString(), QStringLiteral("k"), QStringLiteral("v")},
        {QStringLiteral("s"), QStringLiteral("a=b"), QStringLiteral("v")},
        {QStringLiteral("s"), QStringLiteral("a\r\nb"), QStringLiteral("v")},
        {QStringLiteral("s"), QStringLiteral("[x"), QStringLiteral("v")},
        {QStringLiteral("s"), QStringLiteral(";x"), QStringLiteral("v")},
        {QStringLiteral("s"), QString(), QStringLiteral("v")},
        {QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("one\n[Other]\nk=two")},
        {QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("cr\ronly")},
    };
    TempHome home;
    const QString path = home.file(QStringLiteral("r.ini"));
    home.write(QStringLiteral("r.ini"), "[s]\nk=old\n");
    for (const Case& c : cases) {
        SCOPED_TRACE((c.section + u'|' + c.key + u'|' + c.value).toStdString());
        EXPECT_THROW(WriteIniString(c.section, c.key, c.value, path), SettingsError);
    }
    // One file serves all rows, so this shows that none of the refused writes touched it.
    EXPECT_EQ(home.read(QStringLiteral("r.ini")), QByteArray("[s]\nk=old\n"));
    // A value may hold '=', ';', '[' and ']'.
    WriteIniString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("a=b;[c]"), path);
    // Only the first '=' splits a line, and a ';' inside a value does not start a comment.
    EXPECT_EQ(ReadIniString(QStringLiteral("s"), QStringLiteral("k"), {}, path), u"a=b;[c]");
}

TEST(IniFile, AWriteThatFailsHalfWayLeavesTheOldFileWhole)
{
    struct Case {
        const char* name;
        QString value;
        rlim_t limit;
    };
    // A small file is held in the write buffer until the end: its failure shows only then.
    const Case cases[] = {{"a value past the write buffer", QString(200000, u'x'), 4096},
                          {"a file smaller than the write buffer", QStringLiteral("yes"), 16}};
    // The first value is cut off in the middle of its 200000 characters. In the second case the
    // new text is 23 bytes, 12 old ones and 11 for "added=yes" with its line end, so a limit of 16
    // stops it although it fits in the buffer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const QString path = home.file(QStringLiteral("inifiles/w.ini"));
        home.write(QStringLiteral("inifiles/w.ini"), "[s]\r\nk=old\r\n");
        IniFile ini = IniFile::Load(path);
        ini.setValue(QStringLiteral("s"), QStringLiteral("added"), c.value);

        // The file system refuses every byte past the limit, as a full disk would.
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that save can report, so it has to be set before the limit
        // is lowered.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // Only the soft limit goes down. The hard limit stays, as a process without root rights
        // could not raise that one again.
        small.rlim_cur = c.limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        bool threw = false;
        // Caught by hand, not with EXPECT_THROW, so that the limit is lifted before any check
        // reports or writes something.
        try {
            ini.save(path);
        } catch (const SettingsError&) {
            threw = true;
        }
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);

        EXPECT_TRUE(threw);
        EXPECT_EQ(home.read(QStringLiteral("inifiles/w.ini")), QByteArray("[s]\r\nk=old\r\n"));
        // Besides the file itself only Network.ini, which comes with the home, may be there: a
        // failed save must clear away whatever it had begun to write.
        EXPECT_EQ(QDir(home.file(QStringLiteral("inifiles"))).entryList(QDir::Files),
                  (QStringList{QStringLiteral("Network.ini"), QStringLiteral("w.ini")}));
    }
}

TEST(IniFile, AnUnwritableLocationRaises)
{
    TempHome home;
    // A folder stands where the file should go, and further down a file stands where a folder
    // should be. Both stop root as well, which missing permissions would not.
    QDir().mkpath(home.file(QStringLiteral("folder.ini")));
    EXPECT_THROW(WriteIniString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"),
                                home.file(QStringLiteral("folder.ini"))),
                 SettingsError);
    home.write(QStringLiteral("blocked"), "a file where a folder should be");
    EXPECT_THROW(WriteIniString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"),
                                home.file(QStringLiteral("blocked/x.ini"))),
                 SettingsError);
}

TEST(IniFile, NamesWithBlanksAroundThemReachTheirEntry)
{
    TempHome home;
    const QString path = home.file(QStringLiteral("t.ini"));
    home.write(QStringLiteral("t.ini"), "[ Account ]\r\n CollectDataInterval = 1\r\n");
    // Each save once appended a second section and key, and the read kept the old value.
    for (const char* value : {"5", "6"})
        WriteIniString(QStringLiteral(" Account "), QStringLiteral(" CollectDataInterval "), QString::fromLatin1(value),
                       path);
    // The changed line is written afresh without its blanks, while the header, which was not
    // changed, keeps them.
    EXPECT_EQ(home.read(QStringLiteral("t.ini")), QByteArray("[ Account ]\r\nCollectDataInterval=6\r\n"));
    const QString forms[][2] = {{QStringLiteral("Account"), QStringLiteral("CollectDataInterval")},
                                {QStringLiteral(" Account "), QStringLiteral(" CollectDataInterval ")},
                                {QStringLiteral("account "), QStringLiteral("\tcollectdatainterval")}};
    for (const auto& [section, key] : forms) {
        SCOPED_TRACE((section + u'|' + key).toStdString());
        EXPECT_EQ(ReadIniString(section, key, {}, path), u"6");
    }
}

TEST(IniFile, EachLineIsDecodedOnItsOwnAndTheFileRewrittenAsUtf8)
{
    TempHome home;
    const QString path = home.file(QStringLiteral("m.ini"));
    // One line saved by a UTF-8 editor, one by a Windows program in its code page.
    home.write(QStringLiteral("m.ini"), "[Tariff]\r\nrateName1=Nacht \xC3\xBC\r\nrateName2=Tag\xFC \x80\r\n");
    // C3 BC is valid UTF-8, so this line is read as such although the next one is not. Were the
    // whole file taken as Windows-1252 because of one line, this name would come out as two wrong
    // characters.
    EXPECT_EQ(ReadIniString(QStringLiteral("Tariff"), QStringLiteral("rateName1"), {}, path),
              QStringLiteral("Nacht \u00FC"));
    EXPECT_EQ(ReadIniString(QStringLiteral("Tariff"), QStringLiteral("rateName2"), {}, path),
              QStringLiteral("Tag\u00FC \u20AC"));
    // After this write all lines are UTF-8, so the mix is gone for later reads.
    WriteIniString(QStringLiteral("Tariff"), QStringLiteral("rateName3"), QStringLiteral("Spitze"), path);
    EXPECT_EQ(home.read(QStringLiteral("m.ini")),
              QByteArray("[Tariff]\r\nrateName1=Nacht \xC3\xBC\r\nrateName2=Tag\xC3\xBC \xE2\x82\xAC\r\n"
                         "rateName3=Spitze\r\n"));
}

TEST(IniFile, Utf16FilesWithOrWithoutAByteOrderMarkReadAndAreRewrittenAsUtf8)
{
    // Notepad's "Unicode" saves with a mark; other tools leave it out. Either way every
    // other byte of a mostly ASCII text is NUL, which no 8-bit text holds.
    const QString text = QStringLiteral("[Account]\r\nusername=Zo\u00EB \u20AC \u4E00\r\nCollectDataInterval=5\r\n");
    struct Case {
        const char* name;
        QStringEncoder::Encoding encoding;
        bool mark;
    };
    // The text holds U+4E00, whose low byte is zero. In little-endian it is 00 4E, with its NUL on
    // the side where the letters have their text byte, so without a mark the byte order has to be
    // judged from many characters, not from one.
    const Case cases[] = {{"little-endian with a mark", QStringEncoder::Utf16LE, true},
                          {"big-endian with a mark", QStringEncoder::Utf16BE, true},
                          {"little-endian without a mark", QStringEncoder::Utf16LE, false},
                          {"big-endian without a mark", QStringEncoder::Utf16BE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const QString path = home.file(QStringLiteral("u.ini"));
        QStringEncoder encoder(c.encoding, c.mark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
        home.write(QStringLiteral("u.ini"), encoder.encode(text));
        EXPECT_EQ(ReadIniString(QStringLiteral("account"), QStringLiteral("USERNAME"), {}, path),
                  QStringLiteral("Zo\u00EB \u20AC \u4E00"));
        EXPECT_EQ(ReadIniString(QStringLiteral("Account"), QStringLiteral("CollectDataInterval"), {}, path), u"5");
        // The files without a mark also come out with a UTF-8 one, unlike the 8-bit files above,
        // which get none.
        WriteIniString(QStringLiteral("Account"), QStringLiteral("CollectDataInterval"), QStringLiteral("7"), path);
        // The mark says what the text now is, to any program that reads it next.
        EXPECT_EQ(home.read(QStringLiteral("u.ini")),
                  QByteArray("\xEF\xBB\xBF[Account]\r\nusername=Zo\xC3\xAB \xE2\x82\xAC \xE4\xB8\x80\r\n"
                             "CollectDataInterval=7\r\n"));
    }
}

TEST(IniFile, ARewriteKeepsEachLineItDoesNotChange)
{
    // Unchanged lines keep their own line end and text; a new or changed line takes
    // the file's most common line end.
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray after;
    };
    // In the row that is mostly CR LF, three lines end in CR LF, one in LF and one in CR. The
    // changed interval moves from LF to CR LF, while the note keeps its CR. In the last row the
    // final line has no end, so it must get one before email is added, or the two would run
    // together.
    const Case cases[] = {
        {"CR-only line ends", "[Account]\rusername=Ann\rCollectDataInterval=5\r",
         "[Account]\rusername=Ann\rCollectDataInterval=7\remail=e\r"},
        {"a comment after the header", "[Account] ; the user's account\nCollectDataInterval=5\n",
         "[Account] ; the user's account\nCollectDataInterval=7\nemail=e\n"},
        {"blanks and text after the header", "  [Account]x\nCollectDataInterval=5\n",
         "  [Account]x\nCollectDataInterval=7\nemail=e\n"},
        {"mixed line ends, mostly CR LF",
         "[Account]\r\nCollectDataInterval=5\nusername=Ann\r\n; note\rSendToEmail=1\r\n",
         "[Account]\r\nCollectDataInterval=7\r\nusername=Ann\r\n; note\rSendToEmail=1\r\nemail=e\r\n"},
        {"mixed line ends, mostly LF", "[Account]\nCollectDataInterval=5\r\nusername=Ann\n; note\r\nSendToEmail=1\n",
         "[Account]\nCollectDataInterval=7\nusername=Ann\n; note\r\nSendToEmail=1\nemail=e\n"},
        {"no end on the last line", "[Account]\r\nusername=Ann\r\nCollectDataInterval=5",
         "[Account]\r\nusername=Ann\r\nCollectDataInterval=7\r\nemail=e\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const QString path = home.file(QStringLiteral("c.ini"));
        home.write(QStringLiteral("c.ini"), c.before);
        // The read comes first to show that the header is recognised in spite of blanks before it
        // or text after its bracket.
        EXPECT_EQ(ReadIniString(QStringLiteral("Account"), QStringLiteral("CollectDataInterval"), {}, path), u"5");
        WriteIniEntries({{QStringLiteral("Account"), QStringLiteral("CollectDataInterval"), QStringLiteral("7")},
                         {QStringLiteral("Account"), QStringLiteral("email"), QStringLiteral("e")}},
                        path);
        EXPECT_EQ(home.read(QStringLiteral("c.ini")), c.after);
    }
}

TEST(IniFile, AFileWithoutWritePermissionBitsIsNeverReplaced)
{
    // Root may write any file; the missing write bits still say the file is to stay as it is.
    TempHome home;
    const QString path = home.file(QStringLiteral("inifiles/r.ini"));
    home.write(QStringLiteral("inifiles/r.ini"), "[s]\nk=old\n");
    // All three write bits are cleared. Replacing a file by a rename needs rights on the folder
    // only, and root passes an open for writing, so nothing but a look at the bits themselves can
    // stop the write.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_THROW(WriteIniString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("new"), path), SettingsError);
    // The same refusal is expected on the longer way, through a loaded IniFile; changing it in
    // memory is allowed, saving is not.
    IniFile ini = IniFile::Load(path);
    ini.setValue(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("new"));
    EXPECT_THROW(ini.save(path), SettingsError);
    EXPECT_EQ(home.read(QStringLiteral("inifiles/r.ini")), QByteArray("[s]\nk=old\n"));
    // The refusal must not have switched a write bit on in passing.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

TEST(IniFile, OnlyTheFirstBytesOfAFileAreAByteOrderMark)
{
    // A mark in the middle (files joined by a tool) is text of its line: that line is no
    // header, and stays no header after a rewrite.
    TempHome home;
    const QString path = home.file(QStringLiteral("b.ini"));
    const QByteArray before = "\xEF\xBB\xBF[s]\nk=1\n\xEF\xBB\xBF[t]\nk=2\n";
    home.write(QStringLiteral("b.ini"), before);
    EXPECT_EQ(IniFile::Load(path).sections(), QStringList{QStringLiteral("s")});
    EXPECT_EQ(ReadIniString(QStringLiteral("s"), QStringLiteral("k"), {}, path), u"1");
    // The line with the inner mark starts no section, so the k=2 below it belongs to s, as a
    // second k that loses to the first.
    EXPECT_EQ(ReadIniString(QStringLiteral("t"), QStringLiteral("k"), QStringLiteral("none"), path), u"none");
    WriteIniString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("3"), path);
    EXPECT_EQ(home.read(QStringLiteral("b.ini")), QByteArray("\xEF\xBB\xBF[s]\nk=3\n\xEF\xBB\xBF[t]\nk=2\n"));
    // Had the rewrite dropped the inner mark, the line would now be a header, and k=2 would have
    // moved into a section t.
    EXPECT_EQ(ReadIniString(QStringLiteral("t"), QStringLiteral("k"), QStringLiteral("none"), path), u"none");
    EXPECT_EQ(IniFile::Load(path).sections(), QStringList{QStringLiteral("s")});
}

TEST(IniFile, ARewriteKeepsTheOwnerGroupAndModeOfTheFile)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another owner";
    // Root rewriting a user's file must leave it the user's, or the user's next run
    // could not read it.
    TempHome home;
    const QString path = home.file(QStringLiteral("inifiles/o.ini"));
    home.write(QStringLiteral("inifiles/o.ini"), "[s]\nk=old\n");
    const QByteArray name = QFile::encodeName(path);
    // The ids need not belong to real accounts; root may set any number.
    ASSERT_EQ(chown(name.constData(), 12345, 23456), 0);
    // 0640 is neither the usual 0644 of a new file nor the 0600 of a temporary one, so a mode that
    // was not copied shows up.
    ASSERT_EQ(chmod(name.constData(), 0640), 0);
    WriteIniString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("new"), path);
    struct stat after {};
    ASSERT_EQ(stat(name.constData(), &after), 0);
    EXPECT_EQ(after.st_uid, 12345u);
    EXPECT_EQ(after.st_gid, 23456u);
    // The mask cuts off the file type, which st_mode holds as well, and keeps the permission and
    // special bits.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(home.read(QStringLiteral("inifiles/o.ini")), QByteArray("[s]\nk=new\n"));
}

TEST(IniFile, AWriteThatCannotKeepTheOwnerIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another owner";
    // Another user's file that this user may write: the replacement would become this
    // user's, so the write is refused. The file-system uid of this thread becomes an
    // unprivileged one, which also drops the right to give files away.
    TempHome home;
    const QString folder = home.file(QStringLiteral("shared"));
    const QString path = folder + QStringLiteral("/o.ini");
    home.write(QStringLiteral("shared/o.ini"), "[s]\nk=old\n");
    const QByteArray name = QFile::encodeName(path);
    // Home, folder and file are opened to everybody, so that the write could succeed but for the
    // owner. Otherwise a plain lack of rights would explain the refusal.
    ASSERT_EQ(chmod(QFile::encodeName(home.path()).constData(), 0777), 0);
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0777), 0);
    ASSERT_EQ(chown(name.constData(), 12345, 23456), 0);
    ASSERT_EQ(chmod(name.constData(), 0666), 0);
    // Loaded and changed while still root; only the save runs as the other user.
    IniFile ini = IniFile::Load(path);
    ini.setValue(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("new"));
    const uid_t nobody = 65534;
    // This changes the user for file access only, and for this thread only. The effective user
    // stays root, which is why the way back works.
    setfsuid(nobody);
    // setfsuid reports no failure; it returns the user set before the call. The invalid id -1
    // changes nothing, so this second call reads back what is in force.
    ASSERT_EQ(static_cast<uid_t>(setfsuid(static_cast<uid_t>(-1))), nobody);
    bool threw = false;
    try {
        ini.save(path);
    } catch (const SettingsError&) {
        threw = true;
    }
    // Put back before the checks, because reading the file, removing the home and later tests need
    // root's access again.
    setfsuid(0);
    EXPECT_TRUE(threw);
    struct stat after {};
    ASSERT_EQ(stat(name.constData(), &after), 0);
    EXPECT_EQ(after.st_uid, 12345u);
    EXPECT_EQ(home.read(QStringLiteral("shared/o.ini")), QByteArray("[s]\nk=old\n"));
    // The refused save must leave no half-made replacement beside the file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("o.ini")});
}

namespace {

// What another program does to a settings file, which this one hears nothing of.
void RewriteInPlace(const QString& path, const QByteArray& content, bool putTimesBack)
{
    // The ASSERT macros return from the function they stand in, so this helper has to be void, and
    // a failure here ends the helper but not the test that called it.
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    ASSERT_EQ(stat(name.constData(), &before), 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)); // the same file, not truncated
    // Written over the old bytes from the start: text shorter than the file would leave its old
    // tail behind, so callers pass text at least as long.
    ASSERT_EQ(f.write(content), content.size());
    f.close();
    if (putTimesBack) {
        // With the old times back and an equal length, the file looks unchanged by size,
        // modification time and identity. Setting the times moves the change time itself, which is
        // the one trace left.
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, name.constData(), times, 0), 0);
    }
}

// Puts another file in the place of the old one, with its access and modification times. For text
// of equal length the size gives nothing away either.
void ReplaceKeepingTimes(const QString& path, const QByteArray& content)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    ASSERT_EQ(stat(name.constData(), &before), 0);
    // Made beside the target, since a rename cannot cross from one file system to another.
    const QString other = path + QStringLiteral(".new");
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(content), content.size());
    f.close();
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(other).constData(), times, 0), 0);
    ASSERT_EQ(rename(QFile::encodeName(other).constData(), name.constData()), 0);
}

// Long enough for the file's times to lie a timestamp tick behind the next read.
void LetTheFileAge()
{
    // 60 ms is three times the 20 ms tick that the FileVersion test below works with.
    usleep(60 * 1000);
}

} // namespace

TEST(IniFile, EveryReadSeesTheFileAsItIsNowWhateverChangedItSinceTheLastRead)
{
    struct Case {
        const char* name;
        std::function<void(const QString& path)> change;
        QString expected;
    };
    QByteArray huge = "[s]\nk=2\n";
    // The loop runs while the size is at or below the limit, so the text ends above it. It still
    // begins with k=2, so getting the default shows that the file was refused and not read in
    // part.
    while (huge.size() <= IniFile::MaxFileSize)
        huge += "; padding to make the file larger than any settings file\n";
    const Case cases[] = {
        {"rewritten in place, as long as before", [](const QString& p) { RewriteInPlace(p, "[s]\nk=2\n", false); },
         QStringLiteral("2")},
        // Only the change time, which nobody can set, tells this from the file read before.
        {"rewritten in place, as long as before, its modification time put back",
         [](const QString& p) { RewriteInPlace(p, "[s]\nk=2\n", true); }, QStringLiteral("2")},
        {"replaced by a file as long, with the times of the one before",
         [](const QString& p) { ReplaceKeepingTimes(p, "[s]\nk=2\n"); }, QStringLiteral("2")},
        {"removed", [](const QString& p) { ASSERT_TRUE(QFile::remove(p)); }, QStringLiteral("none")},
        {"grown past the size limit", [huge](const QString& p) { RewriteInPlace(p, huge, false); },
         QStringLiteral("none")},
    };
    for (const Case& c : cases) {
        // Read at once after it was written, and read once it is old.
        for (const bool aged : {false, true}) {
            // Read when new, the file may be changed within the tick of its creation, so that old
            // and new share their times. Read when old, the times are far enough apart to be
            // relied on. Both ways must give the new value.
            SCOPED_TRACE(std::string(c.name) + (aged ? ", read when old" : ", read when new"));
            TempHome home;
            const QString path = home.file(QStringLiteral("inifiles/a.ini"));
            home.write(QStringLiteral("inifiles/a.ini"), "[s]\nk=1\n");
            if (aged)
                LetTheFileAge();
            // This first read is what could go stale: anything remembered from it must not answer
            // the reads after the change.
            ASSERT_EQ(ReadIniString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("none"), path), u"1");
            c.change(path);
            EXPECT_EQ(ReadIniString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("none"), path),
                      c.expected);
            // Asked twice, because the read just before must not leave something behind that
            // changes the answer.
            EXPECT_EQ(ReadIniString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("none"), path),
                      c.expected);
            home.takeExceptionLog();
        }
    }
}

TEST(IniFile, AWriteBuildsOnTheFileAsItIsNowNotOnWhatWasReadBefore)
{
    TempHome home;
    const QString path = home.file(QStringLiteral("inifiles/a.ini"));
    home.write(QStringLiteral("inifiles/a.ini"), "[s]\nk=1\n");
    LetTheFileAge();
    ASSERT_EQ(ReadIniString(QStringLiteral("s"), QStringLiteral("k"), {}, path), u"1");
    // Size and modification time match the file read before. A write that built on the earlier
    // text would bring k=1 back and lose this change.
    RewriteInPlace(path, "[s]\nk=2\n", true);
    WriteIniString(QStringLiteral("s"), QStringLiteral("j"), QStringLiteral("3"), path);
    EXPECT_EQ(home.read(QStringLiteral("inifiles/a.ini")), QByteArray("[s]\nk=2\nj=3\n"));
    // And what this program wrote is what it reads next, at once and later.
    EXPECT_EQ(ReadIniString(QStringLiteral("s"), QStringLiteral("j"), {}, path), u"3");
    LetTheFileAge();
    // The new text is as long as the old, with 4 in place of 3, so the size cannot show that the
    // file has changed since the last read.
    WriteIniString(QStringLiteral("s"), QStringLiteral("j"), QStringLiteral("4"), path);
    EXPECT_EQ(ReadIniString(QStringLiteral("s"), QStringLiteral("j"), {}, path), u"4");
    EXPECT_EQ(ReadIniString(QStringLiteral("s"), QStringLiteral("k"), {}, path), u"2");
}

// On a kernel that stamps files from a coarse clock, two writes within one tick share
// their times: a version vouches only for changes a tick (20 ms here, two seconds where
// the file system keeps whole seconds) after the file's last change.
TEST(FileVersion, TellsApartOnlyTheChangesATickAfterTheFilesLastChange)
{
    constexpr qint64 ms = 1000000;
    // The fraction matters: a time that falls on a whole second, like the next constant, is
    // treated as coming from a file system that keeps no fractions, and the longer tick of two
    // seconds applies.
    constexpr qint64 at = 1'700'000'000'123'456'789; // a change time with a fraction
    constexpr qint64 whole = 1'700'000'000'000'000'000;
    // The bound itself does not count: 20 ms after the change is still too early, 21 ms is enough.
    // The later of the two times decides, so with a modification time 1000 ms ahead, a read at 500
    // ms tells nothing. For whole seconds, 1000 ms is within the two seconds and 3000 ms is past
    // them.
    const struct {
        const char* name;
        qint64 modified;
        qint64 changed;
        qint64 since;
        bool tells;
    } cases[] = {
        {"read at once after the change", at, at, at + 5 * ms, false},
        {"read within the tick", at, at, at + 20 * ms, false},
        {"read after the tick", at, at, at + 21 * ms, true},
        {"read before the change (a clock set back)", at, at, at - 100 * ms, false},
        {"a modification time set ahead of the change", at + 1000 * ms, at, at + 500 * ms, false},
        {"whole seconds, read a second later", whole, whole, whole + 1000 * ms, false},
        {"whole seconds, read three seconds later", whole, whole, whole + 3000 * ms, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled in by hand, so the result depends on neither a real file nor the clock.
        FileVersion version;
        version.modifiedNs = c.modified;
        version.changedNs = c.changed;
        // False does not mean that the file has changed, only that equal times would not prove it
        // unchanged.
        EXPECT_EQ(version.tellsChangesAfter(c.since), c.tells);
    }
}
