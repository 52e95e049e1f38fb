/*
 * Checks how the text stored in inifiles/SystemBasic.ini turns into the global Environment record:
 * defaults, names in other letter case, numbers, colours, times of day and values that cannot be
 * used. A test first makes a TempHome, then stores settings as raw bytes or through
 * WriteSystemBasic, calls LoadEnvironment and compares the fields of Environment. The home has to
 * exist before the first write or load, since those calls take no path. The last two tests turn to
 * the parse and format functions alone and to SelectGateway, which fills the gateway fields of the
 * same record.
 */
#include "core/common/Environment.h"
#include "TestHome.h"
#include "core/common/Errors.h"
#include "core/common/MessageTips.h"
#include "core/common/Setting.h"
#include "core/common/Settings.h"

using namespace korvex;
using korvex::test::TempHome;

namespace {

// Environment is one global for the whole process, so what one test loads would still be there for
// the next. It is reset before a test for a known start, and after it so that tests outside this
// fixture do not inherit its values.
class EnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override { Environment = TEnvironment{}; }
    void TearDown() override { Environment = TEnvironment{}; }
    void tariff(const char16_t* key, const char16_t* value)
    {
        WriteSystemBasic(QStringLiteral("Tariff"), QString::fromUtf16(key), QString::fromUtf16(value));
    }
};

} // namespace

TEST_F(EnvironmentTest, DefaultsWithNoSettingsFilesAtAll)
{
    // Without the shipped files, what is read below can only come from the defaults in the code.
    TempHome home(TempHome::Resources::None);
    LoadEnvironment();
    LoadMessageTips();
    // Looked at after the load on purpose: reading the settings must not create the file as a side
    // effect.
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("inifiles/SystemBasic.ini"))));
    EXPECT_EQ(MessageTips.MainConfigDevice, u"Please configure the device first!");
    // The third argument is what comes back when the text is not found, as here, where no resource
    // file exists.
    EXPECT_EQ(ReadResourceText(QStringLiteral("Menu"), QStringLiteral("Collect"), QStringLiteral("COLLECT")),
              u"COLLECT");
    EXPECT_TRUE(ListGatewaySections().isEmpty());
    EXPECT_TRUE(Environment.GatewayId.isEmpty());
    EXPECT_DOUBLE_EQ(Environment.Co2Factor, 0.495);
    EXPECT_EQ(Environment.CurrencySign, u"$");
    EXPECT_TRUE(Environment.UserName.isEmpty());
    EXPECT_FALSE(Environment.SendToEmail);
    EXPECT_EQ(Environment.CollectInterval, 1);
    EXPECT_EQ(Environment.Tariff.newest().Prices.Mode, Simple);
    EXPECT_EQ(Environment.Tariff.newest().Prices.SimpleRate, 0.0);
    EXPECT_EQ(Environment.Tariff.newest().Prices.TierCount, 4);
    EXPECT_EQ(Environment.Tariff.newest().Prices.RateCount, 3);
    // All six rate records get their defaults although RateCount is 3, so raising the count later
    // shows usable rates. Names count from 1 and the array from 0: rate1 is Rates[0].
    for (int n = 1; n <= 6; ++n) {
        const TTariffRateRecord& rate = Environment.Tariff.newest().Prices.Rates[n - 1];
        SCOPED_TRACE(n);
        EXPECT_EQ(rate.Name, QStringLiteral("rate%1").arg(n));
        EXPECT_EQ(rate.Color, 0x00FF00u);
        EXPECT_EQ(rate.Cost, 0.0);
        // A rate stores a time of day only. The date is a fixed one, the same for start and end,
        // so that two times can be compared, and UTC keeps daylight saving out of it.
        EXPECT_EQ(rate.StartTime, QDateTime(QDate(2011, 4, 23), QTime(0, 0), Qt::UTC));
        EXPECT_EQ(rate.EndTime, rate.StartTime);
        EXPECT_TRUE(rate.Mon && rate.Tue && rate.Wed && rate.Thu && rate.Fri && rate.Sat && rate.Sun);
    }
}

TEST_F(EnvironmentTest, TheShippedFileGivesTheSameAsNoFile)
{
    TempHome home;
    LoadEnvironment();
    // Shows that the shipped file was really there; otherwise the checks below would compare the
    // defaults with themselves.
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("inifiles/SystemBasic.ini"))));
    EXPECT_EQ(Environment.CurrencySign, u"$");
    EXPECT_EQ(Environment.CollectInterval, 1);
    EXPECT_EQ(Environment.Tariff.newest().Prices.RateCount, 3);
    EXPECT_EQ(Environment.Tariff.newest().Prices.Rates[5].Name, u"rate6");
    EXPECT_EQ(Environment.Tariff.newest().Prices.Rates[5].Color, 0x00FF00u);
}

TEST_F(EnvironmentTest, HandWrittenValuesInAnyCase)
{
    TempHome home(TempHome::Resources::None);
    // Sections and keys are spelled here in a mix of cases, since lookups must not depend on the
    // case in which a name was written.
    home.write(
        QStringLiteral("inifiles/SystemBasic.ini"),
        "[gateway]\r\ncurrencyunit=pound\r\nCO2Conversion=0.61\r\n"
        "[account]\r\nCollectDataInterval=5\r\nUSERNAME=ann\r\nEmail=ann@example.com\r\nsendtoemail=TRUE\r\n"
        "[TARIFF]\r\ntariffMode=1\r\nsimpleRate=0.25\r\ntieredthresoldnum=3\r\nTieredRate2=0.3\r\n"
        "TieredThreshold1=100\r\ntariffratenums=4\r\nRateColor2=255,128,1\r\nrateName2=Peak\r\n"
        "rateCost2=0.42\r\nRateStartTime2=07:00:00\r\nRateEndTime2=09:30:15\r\nRateSun2=false\r\nratesat2=0\r\n");
    LoadEnvironment();
    // The file holds the word pound, and the loaded sign is U+FFE1, the fullwidth form, not the
    // common U+00A3. Code that compares the sign has to use the same character.
    EXPECT_EQ(Environment.CurrencySign, QStringLiteral("\uFFE1"));
    EXPECT_DOUBLE_EQ(Environment.Co2Factor, 0.61);
    EXPECT_EQ(Environment.CollectInterval, 5);
    EXPECT_EQ(Environment.UserName, u"ann");
    EXPECT_EQ(Environment.Email, u"ann@example.com");
    EXPECT_TRUE(Environment.SendToEmail);
    EXPECT_EQ(Environment.Tariff.newest().Prices.Mode, Tiered);
    EXPECT_DOUBLE_EQ(Environment.Tariff.newest().Prices.SimpleRate, 0.25);
    EXPECT_EQ(Environment.Tariff.newest().Prices.TierCount, 3);
    // The number in a key counts from 1 and the array from 0, so TieredRate2 lands in
    // TieredRates[1] and TieredThreshold1 in TieredThresholds[0].
    EXPECT_DOUBLE_EQ(Environment.Tariff.newest().Prices.TieredRates[1], 0.3);
    EXPECT_DOUBLE_EQ(Environment.Tariff.newest().Prices.TieredThresholds[0], 100);
    EXPECT_EQ(Environment.Tariff.newest().Prices.RateCount, 4);
    const TTariffRateRecord& peak = Environment.Tariff.newest().Prices.Rates[1];
    // Red is the lowest byte: 255,128,1 becomes 255 + 32768 + 65536 = 98559. With the order turned
    // round, red and blue would swap.
    EXPECT_EQ(peak.Color, 255u + 256u * 128u + 65536u * 1u);
    EXPECT_EQ(peak.Name, u"Peak");
    EXPECT_DOUBLE_EQ(peak.Cost, 0.42);
    EXPECT_EQ(peak.StartTime, QDateTime(QDate(2011, 4, 23), QTime(7, 0), Qt::UTC));
    EXPECT_EQ(peak.EndTime, QDateTime(QDate(2011, 4, 23), QTime(9, 30, 15), Qt::UTC));
    // The file has no key for Monday of this rate, so it keeps its default of true, while Saturday
    // and Sunday are switched off by 0 and by false.
    EXPECT_TRUE(peak.Mon);
    EXPECT_FALSE(peak.Sat);
    EXPECT_FALSE(peak.Sun);
}

TEST_F(EnvironmentTest, OutOfRangeCountsAndModesAreBroughtIntoRangeIntervalsKept)
{
    struct Case {
        const char16_t* key;
        const char16_t* stored;
        int expected;
    };
    // Rate counts are held to 2 to 6 and tier counts to 2 to 4, so 9 becomes 6 and -3 becomes 2.
    // Mode 256 has to end as Dynamic: cut down to a byte before the range check, it would turn
    // into 0. The interval is passed on as stored, even 0 or -5, so code that uses it cannot count
    // on a positive number.
    const Case cases[] = {
        {u"tariffRateNums", u"1", 2},        {u"tariffRateNums", u"9", 6},     {u"tariffRateNums", u"-3", 2},
        {u"tieredThresoldNum", u"0", 2},     {u"tieredThresoldNum", u"5", 4},  {u"TariffMode", u"7", Dynamic},
        {u"TariffMode", u"-1", Simple},      {u"TariffMode", u"256", Dynamic}, {u"CollectDataInterval", u"0", 0},
        {u"CollectDataInterval", u"-5", -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.key).toStdString() + "=" + QString::fromUtf16(c.stored).toStdString());
        TempHome home(TempHome::Resources::None);
        const QString key = QString::fromUtf16(c.key);
        WriteSystemBasic(key == u"CollectDataInterval" ? QStringLiteral("Account") : QStringLiteral("Tariff"), key,
                         QString::fromUtf16(c.stored));
        LoadEnvironment();
        // The mode is cast to int so that all four settings fit the one expected column.
        const int actual = key == u"tariffRateNums"      ? Environment.Tariff.newest().Prices.RateCount
                           : key == u"tieredThresoldNum" ? Environment.Tariff.newest().Prices.TierCount
                           : key == u"TariffMode"        ? int(Environment.Tariff.newest().Prices.Mode)
                                                         : Environment.CollectInterval;
        EXPECT_EQ(actual, c.expected);
    }
}

TEST_F(EnvironmentTest, ADecimalCommaAsAWindowsPcWritesItReads)
{
    struct Case {
        const char* stored;
        double expected;
    };
    // A single comma counts as the decimal point and blanks around the number are dropped, so "
    // 0,61 " gives 0.61. The same text goes to three keys because each of them has to accept it.
    const Case cases[] = {{"0,495", 0.495}, {" 0,61 ", 0.61}, {"0.7", 0.7}, {"-1,5", -1.5}, {"2", 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TempHome home(TempHome::Resources::None);
        home.write(QStringLiteral("inifiles/SystemBasic.ini"), QByteArray("[Gateway]\r\nCO2Conversion=") + c.stored
                                                                   + "\r\n[Tariff]\r\nSimpleRate=" + c.stored
                                                                   + "\r\nrateCost2=" + c.stored + "\r\n");
        LoadEnvironment();
        EXPECT_DOUBLE_EQ(Environment.Co2Factor, c.expected);
        EXPECT_DOUBLE_EQ(Environment.Tariff.newest().Prices.SimpleRate, c.expected);
        EXPECT_DOUBLE_EQ(Environment.Tariff.newest().Prices.Rates[1].Cost, c.expected);
    }
}

TEST_F(EnvironmentTest, AValueThatCannotBeReadTakesItsDefaultWithOneLogLine)
{
    struct Case {
        const char16_t* section;
        const char16_t* key;
        const char16_t* stored;
    };
    // Each row is one value that must be refused whole, not read in part: a colour part over 255
    // or a missing part, an hour of 25, a number with both comma and dot or with two commas, a
    // fraction for a whole number. An empty value is refused too, unlike a key that is absent,
    // which takes its default without a log line.
    const Case cases[] = {
        {u"Tariff", u"rateColor3", u"0,256,0"},       {u"Tariff", u"rateColor3", u"0,255"},
        {u"Tariff", u"rateColor3", u"red"},           {u"Tariff", u"rateStartTime2", u"25:00:00"},
        {u"Tariff", u"rateEndTime2", u"7.00"},        {u"Tariff", u"rateMon1", u"yes"},
        {u"Tariff", u"SimpleRate", u"1,234.5"},       {u"Tariff", u"SimpleRate", u"1,2,3"},
        {u"Tariff", u"TariffMode", u"simple"},        {u"Account", u"CollectDataInterval", u""},
        {u"Account", u"CollectDataInterval", u"2,5"}, {u"Gateway", u"CO2Conversion", u"lots"},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromUtf16(c.key);
        const QString stored = QString::fromUtf16(c.stored);
        SCOPED_TRACE((key + u'=' + stored).toStdString());
        TempHome home(TempHome::Resources::None);
        WriteSystemBasic(QString::fromUtf16(c.section), key, stored);
        // A good value beside the bad one shows that the load goes on after the failure.
        WriteSystemBasic(QStringLiteral("Account"), QStringLiteral("username"), QStringLiteral("ann"));
        LoadEnvironment();
        // The rest of the file still reads, and the bad value is its default.
        EXPECT_EQ(Environment.UserName, u"ann");
        EXPECT_DOUBLE_EQ(Environment.Co2Factor, 0.495);
        EXPECT_EQ(Environment.Tariff.newest().Prices.SimpleRate, 0.0);
        EXPECT_EQ(Environment.Tariff.newest().Prices.Mode, Simple);
        EXPECT_EQ(Environment.CollectInterval, 1);
        EXPECT_EQ(Environment.Tariff.newest().Prices.Rates[0].Mon, true);
        EXPECT_EQ(Environment.Tariff.newest().Prices.Rates[1].StartTime.time(), QTime(0, 0));
        EXPECT_EQ(Environment.Tariff.newest().Prices.Rates[1].EndTime.time(), QTime(0, 0));
        EXPECT_EQ(Environment.Tariff.newest().Prices.Rates[2].Color, 0x00FF00u);
        // Log lines end in CR LF, so the split leaves an empty piece after the last one, which
        // must not be counted.
        const QStringList lines = home.takeExceptionLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // An ASSERT, because the checks below index the first line and must not run on an empty
        // list.
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(key, Qt::CaseInsensitive)) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(u'\'' + stored + u'\'')) << lines[0].toStdString();
    }
}

TEST_F(EnvironmentTest, StoredForms)
{
    EXPECT_EQ(ParseColor(QStringLiteral("0,255,0")), 0x00FF00u);
    // Three different parts show the byte order, which 0,255,0 cannot: 1 + 512 + 196608 = 197121.
    EXPECT_EQ(ParseColor(QStringLiteral(" 1, 2 ,3")), 1u + 2u * 256u + 3u * 65536u);
    EXPECT_EQ(FormatColor(1u + 2u * 256u + 3u * 65536u), u"1,2,3");
    EXPECT_EQ(FormatTimeOfDay(ParseTimeOfDay(QStringLiteral("23:59:07"))), u"23:59:07");
    EXPECT_EQ(ParseTimeOfDay(QStringLiteral("7:5:0")).time(), QTime(7, 5));
}

TEST_F(EnvironmentTest, SelectGatewayReadsItsLastUpdateTime)
{
    TempHome home;
    WriteNetwork(QStringLiteral("Gateway_3"), QStringLiteral("lastUpdateTime"), QStringLiteral("2011-04-23 10:15:00"));
    // The time is found under Gateway_ plus the id 3. The section name passed in is a different
    // one, so a lookup by that name would find nothing.
    SelectGateway(QStringLiteral("MAC-0011"), QStringLiteral("3"));
    EXPECT_EQ(Environment.GatewaySection, u"MAC-0011");
    EXPECT_EQ(Environment.GatewayId, u"3");
    EXPECT_EQ(Environment.LastUpdateTime, u"2011-04-23 10:15:00");
    // Gateway 4 has no stored time. The field must become empty, or the time of gateway 3 would be
    // shown for it.
    SelectGateway(QStringLiteral("Gateway_4"), QStringLiteral("4"));
    EXPECT_TRUE(Environment.LastUpdateTime.isEmpty());
}
