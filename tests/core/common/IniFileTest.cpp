#include "core/common/IniFile.h"
#include "TestHome.h"
#include "core/common/Errors.h"
#include <QStringEncoder>
#include <csignal>
#include <sys/resource.h>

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
    EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("Account"), QStringLiteral("Tariff")}));
    EXPECT_EQ(ini.value(QStringLiteral("account"), QStringLiteral("USERNAME"), {}), u"Ann");
    EXPECT_EQ(ini.value(QStringLiteral("ACCOUNT"), QStringLiteral("collectdatainterval"), {}), u"5");
    EXPECT_EQ(ini.value(QStringLiteral("tariff"), QStringLiteral("RateName1"), {}), QStringLiteral("Nacht \u00FC"));
    EXPECT_EQ(ini.value(QStringLiteral("Tariff"), QStringLiteral("missing"), QStringLiteral("dflt")), u"dflt");
    EXPECT_EQ(ini.value(QStringLiteral("Nowhere"), QStringLiteral("username"), QStringLiteral("dflt")), u"dflt");
    EXPECT_TRUE(ini.contains(QStringLiteral("TARIFF"), QStringLiteral("tariffmode")));
}

TEST(IniFile, RewriteKeepsLineEndsBomOrderAndForeignLines)
{
    TempHome home;
    const QString path = home.file(QStringLiteral("a.ini"));
    home.write(QStringLiteral("a.ini"), kWindowsFile);
    IniFile ini = IniFile::Load(path);
    ini.setValue(QStringLiteral("ACCOUNT"), QStringLiteral("USERNAME"), QStringLiteral("Bob"));
    ini.setValue(QStringLiteral("account"), QStringLiteral("email"), QStringLiteral("bob@example.com"));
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
    EXPECT_EQ(ReadIniString(QStringLiteral("Tariff"), QStringLiteral("rateName1"), {}, path),
              QStringLiteral("Nacht\u00FC \u20AC"));
    WriteIniString(QStringLiteral("Tariff"), QStringLiteral("rateName2"), QStringLiteral("Tag"), path);
    EXPECT_EQ(home.read(QStringLiteral("w.ini")),
              QByteArray("[Tariff]\r\nrateName1=Nacht\xC3\xBC \xE2\x82\xAC\r\nrateName2=Tag\r\n"));
}

TEST(IniFile, NewFileIsWrittenWithLf)
{
    TempHome home;
    const QString path = home.file(QStringLiteral("sub/new.ini"));
    WriteIniString(QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("1"), path);
    WriteIniString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2"), path);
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
    EXPECT_EQ(ini.keys(QStringLiteral("S")), (QStringList{QStringLiteral("k"), QStringLiteral("K")}));
}

TEST(IniFile, RefusesNamesAndValuesThatWouldBreakTheFile)
{
    struct Case {
        QString section, key, value;
    };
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
    EXPECT_EQ(home.read(QStringLiteral("r.ini")), QByteArray("[s]\nk=old\n"));
    // A value may hold '=', ';', '[' and ']'.
    WriteIniString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("a=b;[c]"), path);
    EXPECT_EQ(ReadIniString(QStringLiteral("s"), QStringLiteral("k"), {}, path), u"a=b;[c]");
}

TEST(IniFile, AWriteThatFailsHalfWayLeavesTheOldFileWhole)
{
    TempHome home;
    const QString path = home.file(QStringLiteral("inifiles/w.ini"));
    home.write(QStringLiteral("inifiles/w.ini"), "[s]\r\nk=old\r\n");
    IniFile ini = IniFile::Load(path);
    ini.setValue(QStringLiteral("s"), QStringLiteral("big"), QString(200000, u'x'));

    // The file system refuses everything past 4 KiB, as a full disk would.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        ini.save(path);
    } catch (const SettingsError&) {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_TRUE(threw);
    EXPECT_EQ(home.read(QStringLiteral("inifiles/w.ini")), QByteArray("[s]\r\nk=old\r\n"));
    EXPECT_EQ(QDir(home.file(QStringLiteral("inifiles"))).entryList(QDir::Files),
              (QStringList{QStringLiteral("Network.ini"), QStringLiteral("w.ini")}));
}

TEST(IniFile, AnUnwritableLocationRaises)
{
    TempHome home;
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
    EXPECT_EQ(ReadIniString(QStringLiteral("Tariff"), QStringLiteral("rateName1"), {}, path),
              QStringLiteral("Nacht \u00FC"));
    EXPECT_EQ(ReadIniString(QStringLiteral("Tariff"), QStringLiteral("rateName2"), {}, path),
              QStringLiteral("Tag\u00FC \u20AC"));
    WriteIniString(QStringLiteral("Tariff"), QStringLiteral("rateName3"), QStringLiteral("Spitze"), path);
    EXPECT_EQ(home.read(QStringLiteral("m.ini")),
              QByteArray("[Tariff]\r\nrateName1=Nacht \xC3\xBC\r\nrateName2=Tag\xC3\xBC \xE2\x82\xAC\r\n"
                         "rateName3=Spitze\r\n"));
}

TEST(IniFile, Utf16FilesWithAByteOrderMarkReadAndAreRewrittenAsUtf8)
{
    const QString text = QStringLiteral("[Account]\r\nusername=Zo\u00EB \u20AC\r\nCollectDataInterval=5\r\n");
    struct Case {
        const char* name;
        QStringEncoder::Encoding encoding;
    };
    const Case cases[] = {{"little-endian", QStringEncoder::Utf16LE}, {"big-endian", QStringEncoder::Utf16BE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const QString path = home.file(QStringLiteral("u.ini"));
        QStringEncoder encoder(c.encoding, QStringEncoder::Flag::WriteBom);
        home.write(QStringLiteral("u.ini"), encoder.encode(text));
        EXPECT_EQ(ReadIniString(QStringLiteral("account"), QStringLiteral("USERNAME"), {}, path),
                  QStringLiteral("Zo\u00EB \u20AC"));
        EXPECT_EQ(ReadIniString(QStringLiteral("Account"), QStringLiteral("CollectDataInterval"), {}, path), u"5");
        WriteIniString(QStringLiteral("Account"), QStringLiteral("CollectDataInterval"), QStringLiteral("7"), path);
        EXPECT_EQ(home.read(QStringLiteral("u.ini")),
                  QByteArray("\xEF\xBB\xBF[Account]\r\nusername=Zo\xC3\xAB \xE2\x82\xAC\r\nCollectDataInterval=7\r\n"));
    }
}

TEST(IniFile, CrOnlyLinesAndTextAfterAHeaderSurviveARewrite)
{
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray after;
    };
    const Case cases[] = {
        {"CR-only line ends", "[Account]\rusername=Ann\rCollectDataInterval=5\r",
         "[Account]\rusername=Ann\rCollectDataInterval=7\r"},
        {"a comment after the header", "[Account] ; the user's account\nCollectDataInterval=5\n",
         "[Account] ; the user's account\nCollectDataInterval=7\n"},
        {"blanks and text after the header", "  [Account]x\nCollectDataInterval=5\n",
         "  [Account]x\nCollectDataInterval=7\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const QString path = home.file(QStringLiteral("c.ini"));
        home.write(QStringLiteral("c.ini"), c.before);
        EXPECT_EQ(ReadIniString(QStringLiteral("Account"), QStringLiteral("CollectDataInterval"), {}, path), u"5");
        WriteIniString(QStringLiteral("Account"), QStringLiteral("CollectDataInterval"), QStringLiteral("7"), path);
        EXPECT_EQ(home.read(QStringLiteral("c.ini")), c.after);
    }
}

TEST(IniFile, AFileWithoutWritePermissionBitsIsNeverReplaced)
{
    // Root may write any file; the missing write bits still say the file is to stay as it is.
    TempHome home;
    const QString path = home.file(QStringLiteral("inifiles/r.ini"));
    home.write(QStringLiteral("inifiles/r.ini"), "[s]\nk=old\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_THROW(WriteIniString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("new"), path), SettingsError);
    IniFile ini = IniFile::Load(path);
    ini.setValue(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("new"));
    EXPECT_THROW(ini.save(path), SettingsError);
    EXPECT_EQ(home.read(QStringLiteral("inifiles/r.ini")), QByteArray("[s]\nk=old\n"));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}
