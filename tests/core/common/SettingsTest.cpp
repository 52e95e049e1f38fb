#include "core/common/Settings.h"
#include "TestHome.h"
#include "core/common/Errors.h"
#include "core/common/SettingKeys.h"
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace korvex;
using korvex::test::TempHome;
using korvex::test::WriteSystemBasicSection;

namespace {

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(AppPaths, ResolvesEveryComponentWithoutRegardToCase)
{
    TempHome home;
    home.write(QStringLiteral("images/Connect.bmp"), "bmp");
    home.write(QStringLiteral("Data/temp.xls"), "xls");
    EXPECT_EQ(AppFilePath(QStringLiteral("images/connect.bmp")), home.file(QStringLiteral("images/Connect.bmp")));
    EXPECT_EQ(AppFilePath(QStringLiteral(".\\IMAGES\\CONNECT.BMP")), home.file(QStringLiteral("images/Connect.bmp")));
    EXPECT_EQ(AppFilePath(QStringLiteral("data/Temp.xls")), home.file(QStringLiteral("Data/temp.xls")));
    // Nothing matches from the first missing component on: the rest as given.
    EXPECT_EQ(AppFilePath(QStringLiteral("DATA/new/File.db")), home.file(QStringLiteral("Data/new/File.db")));
    EXPECT_EQ(AppDirectory(), home.path() + u'/');
}

TEST(AppPaths, TheFolderRuleTakesTheFirstThatApplies)
{
    const AppFolderFacts installed{
        QString(), QString(), QString(), QStringLiteral("/home/ann"), QStringLiteral("/usr/bin"), false};
    const auto with = [&installed](auto change) {
        AppFolderFacts f = installed;
        change(f);
        return f;
    };
    const struct {
        const char* what;
        AppFolderFacts facts;
        const char* folder;
    } cases[] = {
        {"installed, no XDG_DATA_HOME", installed, "/home/ann/.local/share/korvex"},
        {"installed, XDG_DATA_HOME", with([](auto& f) { f.xdgDataHome = QStringLiteral("/data/ann/"); }),
         "/data/ann/korvex"},
        {"a relative XDG_DATA_HOME is ignored", with([](auto& f) { f.xdgDataHome = QStringLiteral("data"); }),
         "/home/ann/.local/share/korvex"},
        {"build tree or portable copy", with([](auto& f) {
             f.executableFolder = QStringLiteral("/opt/korvex");
             f.executableFolderIsPortable = true;
             f.xdgDataHome = QStringLiteral("/data/ann");
         }),
         "/opt/korvex"},
        {"KORVEX_HOME over the executable's folder", with([](auto& f) {
             f.korvexHome = QStringLiteral("/var/lib/korvex/home");
             f.executableFolderIsPortable = true;
         }),
         "/var/lib/korvex/home"},
        {"--home over KORVEX_HOME", with([](auto& f) {
             f.homeOption = QStringLiteral("/tmp/k");
             f.korvexHome = QStringLiteral("/var/lib/korvex/home");
         }),
         "/tmp/k"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseAppDirectory(c.facts), QString::fromUtf8(c.folder)) << c.what;
}

TEST(AppPaths, ResourcesBesideTheProgramOrInShareKorvexOfItsPrefix)
{
    TempHome home;
    home.write(QStringLiteral("portable/inifiles/Network.ini"), "");
    home.write(QStringLiteral("prefix/share/korvex/inifiles/Network.ini"), "");
    QDir().mkpath(home.file(QStringLiteral("prefix/bin")));
    QDir().mkpath(home.file(QStringLiteral("bare")));
    EXPECT_EQ(ChooseResourceDirectory(home.file(QStringLiteral("portable"))), home.file(QStringLiteral("portable")));
    EXPECT_EQ(ChooseResourceDirectory(home.file(QStringLiteral("prefix/bin"))),
              home.file(QStringLiteral("prefix/share/korvex")));
    EXPECT_EQ(ChooseResourceDirectory(home.file(QStringLiteral("bare"))), home.file(QStringLiteral("bare")));
    EXPECT_TRUE(CarriesResources(home.file(QStringLiteral("portable"))));
    EXPECT_FALSE(CarriesResources(home.file(QStringLiteral("prefix/bin"))));
}

TEST(AppPaths, OpeningTheFolderMakesItAndKorvexHomeNamesItForAService)
{
    TempHome home;
    const QString service = home.file(QStringLiteral("state/korvex/main"));
    qputenv("KORVEX_HOME", service.toLocal8Bit());
    OpenAppDirectory(QString());
    EXPECT_TRUE(QFileInfo(service).isDir());
    EXPECT_EQ(AppDirectory(), service + u'/');

    const QString option = home.file(QStringLiteral("other/home"));
    OpenAppDirectory(option);
    EXPECT_EQ(AppDirectory(), option + u'/');
    qunsetenv("KORVEX_HOME");

    home.write(QStringLiteral("a-file"), "x");
    EXPECT_THROW(OpenAppDirectory(home.file(QStringLiteral("a-file/home"))), SettingsError);
    SetAppDirectory(home.path());
}

TEST(AppPaths, AMissingSettingsFileIsSeededFromTheShippedDefault)
{
    TempHome home;
    const QString shipped = QStringLiteral(KORVEX_TEST_RUN_DIR) + QStringLiteral("/inifiles/SystemBasic.ini");
    ASSERT_TRUE(QFileInfo::exists(shipped));
    ASSERT_FALSE(QFileInfo::exists(home.file(QStringLiteral("inifiles/SystemBasic.ini"))));
    EXPECT_EQ(SystemBasicIniPath(), home.file(QStringLiteral("inifiles/SystemBasic.ini")));
    EXPECT_EQ(FileBytes(SystemBasicIniPath()), FileBytes(shipped));

    // The user's own file is never replaced by the default.
    WriteSystemBasic(QStringLiteral("Gateway"), QStringLiteral("CurrencyUnit"), QStringLiteral("EUR"));
    EXPECT_EQ(ReadSystemBasic(QStringLiteral("gateway"), QStringLiteral("currencyunit"), {}), u"EUR");
    EXPECT_EQ(FileBytes(shipped).contains("CurrencyUnit=USD"), true);
}

TEST(AppPaths, AHandWrittenFileInAnyCaseIsFound)
{
    TempHome home(TempHome::Resources::None);
    home.write(QStringLiteral("inifiles/systembasic.INI"), "[account]\r\nCollectDataInterval=5\r\n");
    EXPECT_EQ(ReadSystemBasic(QStringLiteral("Account"), QStringLiteral("CollectDataInterval"), QStringLiteral("1")),
              u"5");
}

TEST(Settings, GatewaySectionsAreTheExactMacSectionsInFileOrder)
{
    TempHome home;
    home.writeNetworkIni("[MAC-00112233AABB]\nGatewayID=7\n[mac-0011]\nGatewayID=8\n[Gateway_7]\nMetNums=2\n"
                         "[MAC-0000]\nGatewayID=9\n[ MAC-X ]\n");
    EXPECT_EQ(ListGatewaySections(),
              (QStringList{QStringLiteral("MAC-00112233AABB"), QStringLiteral("MAC-0000"), QStringLiteral("MAC-X")}));
}

TEST(Settings, MeterKeysOfAGateway)
{
    TempHome home;
    home.writeNetworkIni("[const]\nLoad=1\nGeneration=-1\nSolar= 1 \nWind=0\n"
                         "[gateway_7]\nmetnums=3\nMet1_ID=A1\nmet1_description=Kitchen\n"
                         "Met2_ElectricType=Generation\nMet2_LoadOrGenerationType=Wind\n"
                         "Met3_Description=Solar roof\nMet3_ElectricType=generation\n");
    EXPECT_EQ(GatewayKeySection(QStringLiteral("7")), u"Gateway_7");
    EXPECT_EQ(MeterCount(QStringLiteral("7")), 3);
    EXPECT_EQ(MeterCount(QStringLiteral("8")), 1);
    // A gateway holds at most 8 meters; a hand-edited count beyond would size every
    // per-meter list and request by it.
    WriteNetwork(QStringLiteral("Gateway_9"), QStringLiteral("MetNums"), QStringLiteral("2000000000"));
    EXPECT_EQ(MeterCount(QStringLiteral("9")), 8);
    EXPECT_EQ(ListMeterDescriptions(QStringLiteral("9")).size(), 8);
    EXPECT_EQ(MeterId(QStringLiteral("7"), 1), u"A1");
    EXPECT_EQ(MeterId(QStringLiteral("7"), 2), u"2");
    EXPECT_EQ(ListMeterDescriptions(QStringLiteral("7")),
              (QStringList{QStringLiteral("Kitchen"), QStringLiteral("Met2"), QStringLiteral("Solar roof")}));

    // With no feed-in fee in the basic settings, generation earns its kind's code.
    home.write(QStringLiteral("inifiles/SystemBasic.ini"), "[Gateway]\nCurrencyUnit=USD\n");
    struct Case {
        int meter;
        int electric;
        double feedIn;
    };
    const Case cases[] = {{1, 1, 1}, {2, -1, 0}, {3, -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meter);
        EXPECT_EQ(MeterElectricType(QStringLiteral("7"), c.meter), c.electric);
        EXPECT_EQ(MeterFeedInFee(QStringLiteral("7"), c.meter), c.feedIn);
    }
    // A fee for the kind, in whatever case the kind is written, takes the code's place.
    WriteSystemBasic(QStringLiteral("Gateway"), QStringLiteral("WindFeedbackFee"), QStringLiteral("0.08"));
    EXPECT_EQ(MeterFeedInFee(QStringLiteral("7"), 2), 0.08);
    EXPECT_EQ(FeedInFee(QStringLiteral(" wind ")), 0.08);
    EXPECT_EQ(MeterFeedInFee(QStringLiteral("7"), 3), 1); // no solar fee in the file
}

TEST(Settings, FindMeterByDescription)
{
    TempHome home;
    home.writeNetworkIni("[Gateway_1]\nMetNums=3\nMet1_Description=Kitchen\nMet3_Description=kitchen\n");
    struct Case {
        const char16_t* text;
        const char16_t* meter;
    };
    const Case cases[] = {
        {u"KITCHEN", u"1"}, // the first of two equal descriptions
        {u"MET2", u"2"},    // meter 2 has no description: its default
        {u"Kitchen", u"1"}, // not upper-cased by the caller: no match
        {u"GARAGE", u"1"},  // no meter has it
        {u"MET4", u"1"},    // beyond the meter count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(FindMeterByDescription(QStringLiteral("1"), QString::fromUtf16(c.text)), QString::fromUtf16(c.meter));
    }
}

TEST(Settings, ShippedTypeCodes)
{
    TempHome home;
    WriteNetwork(QStringLiteral("Gateway_1"), QStringLiteral("Met1_ElectricType"), QStringLiteral("Generation"));
    WriteNetwork(QStringLiteral("Gateway_1"), QStringLiteral("Met2_ElectricType"), QStringLiteral("Load"));
    EXPECT_EQ(MeterElectricType(QStringLiteral("1"), 1), -1);
    EXPECT_EQ(MeterElectricType(QStringLiteral("1"), 2), 1);
    EXPECT_EQ(MeterElectricType(QStringLiteral("1"), 3), 1); // default "LOAD" is the same key as "Load"
    EXPECT_EQ(settings::TypeCode(settings::MetLoadOrGenerationType(QStringLiteral("1"), 1).read()).read(), 1);
    EXPECT_EQ(ReadNetwork(QStringLiteral("CONST"), QStringLiteral("MeterType"), {}), u"Electric,Gas,Water");
    EXPECT_EQ(ReadNetwork(QStringLiteral("const"), QStringLiteral("ElectricType"), {}), u"Load,Generation");
    EXPECT_FALSE(ReadNetwork(QStringLiteral("const"), QStringLiteral("LoadType"), {}).isEmpty());
    EXPECT_FALSE(ReadNetwork(QStringLiteral("const"), QStringLiteral("GenerationType"), {}).isEmpty());
    EXPECT_TRUE(ListGatewaySections().isEmpty());
}

TEST(Settings, DiscoveryTarget)
{
    {
        TempHome home; // tests point discovery at the loopback broadcast and a port of their own
        EXPECT_EQ(settings::DiscoveryBroadcastAddress().read(), u"127.255.255.255");
        EXPECT_EQ(settings::DiscoveryPort().read(), home.discoveryPort());
        EXPECT_NE(home.discoveryPort(), 30303);
    }
    const QString shipped = QStringLiteral(KORVEX_TEST_RUN_DIR) + QStringLiteral("/inifiles/Network.ini");
    EXPECT_EQ(ReadIniString(QStringLiteral("Discovery"), QStringLiteral("BroadcastAddress"), {}, shipped),
              u"255.255.255.255");
    EXPECT_EQ(ReadIniString(QStringLiteral("Discovery"), QStringLiteral("Port"), {}, shipped), u"30303");
}

TEST(Settings, ANumberThatIsNotANumberTakesItsDefaultWithOneLogLine)
{
    TempHome home;
    WriteNetwork(QStringLiteral("Gateway_1"), QStringLiteral("MetNums"), QStringLiteral("three"));
    WriteNetwork(QStringLiteral("Discovery"), QStringLiteral("Port"), QStringLiteral("30303x"));
    WriteNetwork(QStringLiteral("CONST"), QStringLiteral("Load"), QStringLiteral("- 1x"));
    WriteNetwork(QStringLiteral("Gateway_1"), QStringLiteral("Met1_ElectricType"), QStringLiteral("Load"));
    struct Case {
        const char* name;
        std::function<int()> read;
        int expected;
        const char* logged;
    };
    const Case cases[] = {
        {"meter count", [] { return MeterCount(QStringLiteral("1")); }, 1, "Network.ini [Gateway_1] MetNums: 'three'"},
        {"discovery port", [] { return settings::DiscoveryPort().read(); }, 30303, "[Discovery] Port: '30303x'"},
        {"type code", [] { return MeterElectricType(QStringLiteral("1"), 1); }, 1, "[CONST] Load: '- 1x'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read(), c.expected);
        const QString log = home.takeExceptionLog();
        EXPECT_EQ(log.count(QStringLiteral("\r\n")), 1) << log.toStdString();
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged))) << log.toStdString();
    }
}

TEST(Settings, AnUnreadableValueIsLoggedOnceAProcess)
{
    TempHome home;
    WriteNetwork(QStringLiteral("Gateway_1"), QStringLiteral("MetNums"), QStringLiteral("3,0"));
    // A run reads the count many times; one line says it all.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(MeterCount(QStringLiteral("1")), 1);
        EXPECT_EQ(ListMeterDescriptions(QStringLiteral("1")).size(), 1);
    }
    QString log = home.takeExceptionLog();
    EXPECT_EQ(log.count(QStringLiteral("\r\n")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[Gateway_1] MetNums: '3,0'"))) << log.toStdString();

    // Another text, or the same text under another key, is news.
    WriteNetwork(QStringLiteral("Gateway_1"), QStringLiteral("MetNums"), QStringLiteral("x"));
    WriteNetwork(QStringLiteral("Gateway_2"), QStringLiteral("MetNums"), QStringLiteral("3,0"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(MeterCount(QStringLiteral("1")), 1);
        EXPECT_EQ(MeterCount(QStringLiteral("2")), 1);
    }
    log = home.takeExceptionLog();
    EXPECT_EQ(log.count(QStringLiteral("\r\n")), 2) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[Gateway_1] MetNums: 'x'"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[Gateway_2] MetNums: '3,0'"))) << log.toStdString();
}

TEST(Settings, AFileThatIsThereButCannotBeReadGivesDefaultsWithOneLineAndIsNeverReplaced)
{
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
        const char* cause;
    };
    const auto link = [](const char* target) {
        return [target](const QString& path) { ASSERT_EQ(symlink(target, QFile::encodeName(path).constData()), 0); };
    };
    const auto file = [](const QByteArray& content) {
        return [content](const QString& path) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(content), content.size());
        };
    };
    QByteArray huge = "[Account]\nCollectDataInterval=5\n";
    while (huge.size() <= IniFile::MaxFileSize)
        huge += "; padding to make the file larger than any settings file\n";
    const Case cases[] = {
        {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }, "not a regular file"},
        // Reading once waited for a writer for ever, and /dev/zero filled the memory.
        {"a named pipe", [](const QString& path) { ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0666), 0); },
         "not a regular file"},
        {"a link to /dev/zero", link("/dev/zero"), "not a regular file"},
        // Taken for a missing file, it gave the defaults and a write replaced the link.
        {"a link to a file that is not there", link("/nonexistent/SystemBasic.ini"), "which is not there"},
        {"a file larger than any settings file", file(huge), "larger than"},
        // A regular file whose reading fails at once.
        {"a file that cannot be read", link("/proc/self/mem"), "Input/output error"},
        {"a file that is not text", file(QByteArray("SQLite format 3\0\x10\0\x01\x01\0\x40\x20\x20\0\0\0\x02", 28)),
         "not a text file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home(TempHome::Resources::None);
        const QString path = home.file(QStringLiteral("inifiles/SystemBasic.ini"));
        c.make(path);
        struct stat before {};
        ASSERT_EQ(lstat(QFile::encodeName(path).constData(), &before), 0);

        EXPECT_EQ(settings::CollectDataInterval().read(), 1);
        EXPECT_EQ(settings::UserName().read(), QString());
        EXPECT_EQ(ReadIniSections(path), QStringList());
        EXPECT_EQ(settings::CollectDataInterval().read(), 1);
        const QString log = home.takeExceptionLog();
        EXPECT_EQ(log.count(QStringLiteral("\r\n")), 1) << log.toStdString();
        EXPECT_TRUE(log.contains(u"SystemBasic.ini") && log.contains(QString::fromUtf8(c.cause))) << log.toStdString();

        // A write would replace what it could not read with the one new key.
        EXPECT_THROW(settings::CollectDataInterval().write(5), SettingsError);
        EXPECT_THROW(
            WriteSystemBasicSection(QStringLiteral("Account"), {{QStringLiteral("username"), QStringLiteral("Ann")}}),
            SettingsError);
        struct stat after {};
        ASSERT_EQ(lstat(QFile::encodeName(path).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(home.exceptionLog().count(QStringLiteral("\r\n")), 1);
    }
}
