/*
 * Checks that CollectionSettingsProblems returns one exact sentence for each setting a run could
 * not use, and an empty list when all is well. Most tests damage one file or value of the
 * fixture's folder, compare the whole list and then put the kept file back, so that a case sees
 * only its own fault. Because the full list is compared, a second complaint about the same fault
 * fails as well. Files are checked first for being readable at all, then for their values, and
 * tariff versions also against each other.
 */
#include "core/collect/CollectionSettings.h"
#include "CollectFixture.h"
#include <QDir>
#include <sys/stat.h>

namespace korvex::test {
namespace {

// Settings a run would misread (a file it cannot read, a value that is no number, one
// out of its range) are named, each with its file, key, value and range.
class CollectionSettingsTest : public CollectTest {
protected:
    QString ini(const char* name) const { return home.file(T("inifiles/") + T(name)); }
    // The old file has to go first, since a pipe, a folder or a link cannot be made at a path that
    // is already taken.
    void replaceWith(const char* name, const std::function<void(const QString&)>& make) const
    {
        QFile::remove(ini(name));
        make(ini(name));
    }
};

TEST_F(CollectionSettingsTest, AFolderAsItIsSetUpHasNoProblem)
{
    EXPECT_EQ(CollectionSettingsProblems(Gw), QStringList());
    // An empty gateway id is allowed too: with no gateway selected there is no section of its own
    // to check.
    EXPECT_EQ(CollectionSettingsProblems(QString()), QStringList());
}

TEST_F(CollectionSettingsTest, AFileThatIsThereButCannotBeReadIsNamedWithTheCause)
{
    // A pipe without a writer blocks a plain open, and /dev/zero never ends, so the kind of file
    // has to be known before anything is read. The check follows links: the one to /dev/zero is
    // refused for what it leads to, and a dangling one is reported as a link with its target, not
    // taken for a file that is simply absent.
    const struct {
        const char* name;
        const char* what;
        std::function<void(const QString&)> make;
        const char* cause;
    } cases[] = {
        {"SystemBasic.ini", "larger than the limit",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // The filler alone is exactly the limit of 1048576 bytes, and the 25 bytes of
             // settings in front of it push the file over.
             f.write("[Tariff]\nsimpleRate=0.25\n" + QByteArray(1024 * 1024, ';'));
         },
         "it is larger than 1048576 bytes"},
        {"SystemBasic.ini", "a named pipe",
         [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
         "it is not a regular file"},
        {"SystemBasic.ini", "a NUL byte",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // The length is given because the constructor would otherwise stop at the NUL: 25
             // bytes of settings, the NUL and a line feed make 27.
             f.write(QByteArray("[Tariff]\nsimpleRate=0.25\n\0\n", 27));
         },
         "it is not a text file"},
        {"Network.ini", "a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); },
         "it is not a regular file"},
        {"Network.ini", "a link to /dev/zero", [](const QString& p) { ASSERT_TRUE(QFile::link(T("/dev/zero"), p)); },
         "it is not a regular file"},
        // A link into a folder that is not mounted: the tariff's defaults priced at 0.
        {"SystemBasic.ini", "a link to a file that is not there",
         [](const QString& p) { ASSERT_TRUE(QFile::link(T("/nonexistent/SystemBasic.ini"), p)); },
         "it is a link to /nonexistent/SystemBasic.ini, which is not there"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray kept = home.read(T("inifiles/") + T(c.name));
        replaceWith(c.name, c.make);
        // The same single problem is expected with and without a gateway. An unreadable file is
        // named once, and no complaints about its values follow.
        for (const QString& gatewayId : {Gw, QString()}) {
            EXPECT_EQ(CollectionSettingsProblems(gatewayId),
                      QStringList{T("Cannot read the settings file \"") + ini(c.name) + T("\": ") + T(c.cause)});
        }
        // Clears the folder case with the first call and the file, pipe and links with the second,
        // which removes a link and not its target. This must come before the write: opening the
        // pipe would block, and a write through a link would go to its target.
        QDir(ini(c.name)).removeRecursively();
        QFile::remove(ini(c.name));
        home.write(T("inifiles/") + T(c.name), kept);
    }
}

TEST_F(CollectionSettingsTest, AValueThatIsNoneOfItsKindOrOutOfItsRangeIsNamed)
{
    const QString gateway = GatewayKeySection(Gw);
    // The wording shows which check refused a value. Text that cannot be parsed is quoted as it
    // was written, while a number out of range is printed from its parsed value, so 1e308 comes
    // back as 1e+308. The text nan is refused as no number at all, since it compares false with
    // both limits and a range check could let it through.
    const struct {
        const char* file; // "SystemBasic.ini" or "Network.ini"
        QString section;
        const char* key;
        const char* value;
        const char* problem; // after "<file> [<section>] <key>: "
    } cases[] = {
        {"SystemBasic.ini", T("Account"), "CollectDataInterval", "-5", "-5 is out of range (1 or more)"},
        {"SystemBasic.ini", T("Account"), "CollectDataInterval", "0", "0 is out of range (1 or more)"},
        {"SystemBasic.ini", T("Account"), "CollectDataInterval", "1,5", "'1,5' is not a valid integer value"},
        {"SystemBasic.ini", T("Account"), "FutureRecordTolerance", "-1", "-1 is out of range (0 or more)"},
        {"SystemBasic.ini", T("Tariff"), "tariffMode", "4", "4 is out of range (0 to 3)"},
        {"SystemBasic.ini", T("Tariff"), "simpleRate", "0.2.5", "'0.2.5' is not a valid floating point value"},
        {"SystemBasic.ini", T("Tariff"), "tieredThresoldNum", "5", "5 is out of range (2 to 4)"},
        {"SystemBasic.ini", T("Tariff"), "TieredThreshold3", "many", "'many' is not a valid floating point value"},
        {"SystemBasic.ini", T("Tariff"), "tariffRateNums", "1", "1 is out of range (2 to 6)"},
        {"SystemBasic.ini", T("Tariff"), "rateCost2", "cheap", "'cheap' is not a valid floating point value"},
        {"SystemBasic.ini", T("Tariff"), "RateStartTime3", "7 am", "'7 am' is not a valid time"},
        {"SystemBasic.ini", T("Tariff"), "TierPeriod", "Week", "'Week' is not Month or Day"},
        {"SystemBasic.ini", T("Tariff"), "Holidays", "2025-12-25,2025-13-01", "'2025-13-01' is not a day (yyyy-MM-dd)"},
        {"SystemBasic.ini", T("Tariff"), "HolidayDayType", "Funday", "'Funday' is not a day of the week (Mon … Sun)"},
        {"SystemBasic.ini", T("Tariff"), "StandingCharge", "-0.4", "-0.4 is out of range (0 or more)"},
        {"SystemBasic.ini", T("Tariff"), "LevyPerKWh", "a cent", "'a cent' is not a valid floating point value"},
        {"SystemBasic.ini", T("Tariff"), "TaxPercent", "1e308", "1e+308 is out of range (0 to 100)"},
        {"SystemBasic.ini", T("Tariff"), "TaxPercent", "-20", "-20 is out of range (0 to 100)"},
        {"SystemBasic.ini", T("Tariff"), "TaxPercent", "nan", "'nan' is not a valid floating point value"},
        {"SystemBasic.ini", T("Tariff"), "CycleStartDay", "29", "29 is out of range (1 to 28)"},
        {"SystemBasic.ini", T("Tariff"), "CycleStartDay", "-1", "-1 is out of range (1 to 28)"},
        {"SystemBasic.ini", T("Tariff"), "Versions", "101", "101 is out of range (0 to 100)"},
        {"SystemBasic.ini", T("Tariff"), "ValidFrom", "1 March", "'1 March' is not a day (yyyy-MM-dd)"},
        {"Network.ini", gateway, "MetNums", "-3", "-3 is out of range (1 to 8)"},
        {"Network.ini", gateway, "MetNums", "9", "9 is out of range (1 to 8)"},
        {"Network.ini", gateway, "MetSampleInterval", "0", "0 is out of range (1 to 600)"},
        {"Network.ini", gateway, "SensorsSampleInterval", "1,5", "'1,5' is not a valid integer value"},
        {"Network.ini", T("CONST"), "Generation", "minus one", "'minus one' is not a valid integer value"},
    };
    // Meter 2 gets the type Generation for all cases, to go with the [CONST] Generation value of
    // the last one. By itself this adds no problem, or each list below would have two entries.
    WriteNetwork(gateway, T("Met2_ElectricType"), T("Generation"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        const QString path = ini(c.file);
        const QByteArray kept = home.read(T("inifiles/") + T(c.file));
        WriteIniString(c.section, T(c.key), T(c.value), path);
        EXPECT_EQ(CollectionSettingsProblems(Gw),
                  QStringList{T(c.file) + T(" [") + c.section + T("] ") + T(c.key) + T(": ") + T(c.problem)});
        // Without this the bad value would stay in the file and show up in the list of every later
        // case.
        home.write(T("inifiles/") + T(c.file), kept);
    }
    // Values a run does not read are none of its business: a rate beyond the count in use.
    WriteSystemBasicSection(T("Tariff"), {{T("tariffRateNums"), T("3")}, {T("rateCost5"), T("cheap")}});
    // With three rates in use the fifth price is not read, though the same text in rateCost2 is
    // refused above.
    EXPECT_EQ(CollectionSettingsProblems(Gw), QStringList());
    // Several at once are named each.
    WriteSystemBasicSection(T("Account"), {{T("CollectDataInterval"), T("0")}});
    WriteNetwork(gateway, T("MetNums"), T("0"));
    // The order is fixed, with SystemBasic.ini before Network.ini, whichever was written first.
    EXPECT_EQ(CollectionSettingsProblems(Gw),
              (QStringList{T("SystemBasic.ini [Account] CollectDataInterval: 0 is out of range (1 or more)"),
                           T("Network.ini [Gateway_GW1] MetNums: 0 is out of range (1 to 8)")}));
    // The function only returns its sentences. Logging is left to the caller, so it can be asked
    // repeatedly without filling the log.
    EXPECT_TRUE(exceptionLog().isEmpty()); // naming them logs nothing
}

TEST_F(CollectionSettingsTest, TariffVersionsThatAreMissingOrOutOfDateOrderAreNamed)
{
    // Read as they stand, such versions would be dropped, or priced at every price 0.
    using Sections = std::vector<std::pair<const char*, KeyValues>>;
    // Makes a version that is complete apart from its date, so a case can only fail over the order
    // or absence of days.
    const auto version = [](const char* validFrom) {
        return KeyValues{{T("tariffMode"), T("0")}, {T("simpleRate"), T("0.2")}, {T("ValidFrom"), T(validFrom)}};
    };
    // Versions counts the older sections, TariffVersion1 upwards, and [Tariff] itself is the
    // newest and follows the last of them. With Versions=2 the days must rise from TariffVersion1
    // to TariffVersion2 to [Tariff]. A fault is reported at the later of the two sections
    // compared, so 2025-03-01 followed by 2025-02-01 is named at TariffVersion2.
    const struct {
        const char* what;
        Sections sections;
        const char* problem;
    } cases[] = {
        {"a gap",
         {{"Tariff", {{T("Versions"), T("2")}, {T("ValidFrom"), T("2025-06-01")}}},
          {"TariffVersion1", version("2025-01-01")}},
         "SystemBasic.ini [TariffVersion2]: missing, yet [Tariff] Versions counts 2 versions before the newest"},
        {"a version without its day",
         {{"Tariff", {{T("Versions"), T("2")}, {T("ValidFrom"), T("2025-06-01")}}},
          {"TariffVersion1", version("2025-01-01")},
          {"TariffVersion2", {{T("tariffMode"), T("0")}, {T("simpleRate"), T("0.3")}}}},
         "SystemBasic.ini [TariffVersion2] ValidFrom: missing; each version after the first begins on a day"},
        {"out of order",
         {{"Tariff", {{T("Versions"), T("2")}, {T("ValidFrom"), T("2025-06-01")}}},
          {"TariffVersion1", version("2025-03-01")},
          {"TariffVersion2", version("2025-02-01")}},
         "SystemBasic.ini [TariffVersion2] ValidFrom: 2025-02-01 is not after 2025-03-01, the day the version "
         "before it begins"},
        {"the newest without its day",
         {{"Tariff", {{T("Versions"), T("1")}}}, {"TariffVersion1", version("2025-03-01")}},
         "SystemBasic.ini [Tariff] ValidFrom: missing; each version after the first begins on a day"},
        {"the newest before an older one",
         {{"Tariff", {{T("Versions"), T("1")}, {T("ValidFrom"), T("2025-06-01")}}},
          {"TariffVersion1", version("2025-08-01")}},
         "SystemBasic.ini [Tariff] ValidFrom: 2025-06-01 is not after 2025-08-01, the day the version before it "
         "begins"},
    };
    const QByteArray kept = home.read(T("inifiles/SystemBasic.ini"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [section, values] : c.sections)
            WriteSystemBasicSection(T(section), values);
        EXPECT_EQ(CollectionSettingsProblems(Gw), QStringList{T(c.problem)});
        // Writing back the whole file also removes the TariffVersion sections the case added,
        // which the next case would otherwise find there.
        home.write(T("inifiles/SystemBasic.ini"), kept);
    }
    // The oldest version needs no day: it is also in force before it.
    WriteSystemBasicSection(T("Tariff"), {{T("Versions"), T("1")}, {T("ValidFrom"), T("2025-06-01")}});
    // Only the first version may lack ValidFrom. The newest still has its own day here, so the
    // list stays empty.
    WriteSystemBasicSection(T("TariffVersion1"), {{T("tariffMode"), T("0")}, {T("simpleRate"), T("0.2")}});
    EXPECT_EQ(CollectionSettingsProblems(Gw), QStringList());
}

} // namespace
} // namespace korvex::test
