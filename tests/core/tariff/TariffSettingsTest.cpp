#include "core/tariff/TariffSettings.h"
#include "TestHome.h"
#include "core/common/Environment.h"
#include "core/common/Errors.h"
#include "core/common/IniFile.h"
#include "core/common/MessageTips.h"
#include "core/common/Settings.h"
#include "core/tariff/TariffRules.h"
#include "core/tariff/TariffVersions.h"
#include <functional>
#include <gtest/gtest.h>

namespace korvex {
namespace {

QDateTime Clock(int hour, int minute)
{
    return MakeDateTime(2011, 4, 23, hour, minute);
}

class TariffSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Environment = TEnvironment();
        in.TariffMode = TimeOfUse;
        in.SimpleRate = QStringLiteral("0.25");
        in.TierCount = 3;
        in.TieredRates = {QStringLiteral("0.1"), QStringLiteral("0.2"), QStringLiteral("0.3"), QStringLiteral("0.4")};
        in.TieredThresholds = {QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("300"),
                               QStringLiteral("0")};
        in.RateCount = 3;
        for (int n = 1; n <= 6; ++n) {
            TTariffRateInput& r = in.Rates[n - 1];
            r.Name = QStringLiteral("rate%1").arg(n);
            r.Cost = QStringLiteral("0.%1").arg(n);
            r.StartTime = r.EndTime = Clock(0, 0);
        }
        in.Rates[1].StartTime = Clock(7, 0);
        in.Rates[1].EndTime = Clock(9, 0);
        in.Rates[1].Sat = in.Rates[1].Sun = false;
        in.Rates[1].Color = 0x0000FF;
        in.Rates[2].StartTime = Clock(9, 0);
        in.Rates[2].EndTime = Clock(11, 0);
    }
    void TearDown() override { Environment = TEnvironment(); }

    QString Stored(const QString& key) const
    {
        return ReadSystemBasic(QStringLiteral("Tariff"), key, QStringLiteral("<missing>"));
    }

    test::TempHome home{test::TempHome::Resources::None};
    test::RecordingMessages messages;
    TTariffInputs in;
};

TEST_F(TariffSettingsTest, SavesWithTheWrittenKeySpellingsAndReadsBack)
{
    ASSERT_TRUE(SaveTariffSettings(in));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(Environment.Tariff.newest().Prices.Mode, TimeOfUse);
    EXPECT_DOUBLE_EQ(Environment.Tariff.newest().Prices.Rates[1].Cost, 0.2);

    const IniFile file = IniFile::Load(SystemBasicIniPath());
    const QStringList keys = file.keys(QStringLiteral("Tariff"));
    for (const char* key :
         {"tariffMode", "tieredThresoldNum", "simpleRate", "TieredRate1", "TieredThreshold4", "tariffRateNums",
          "rateColor1", "rateName6", "rateCost2", "RateStartTime2", "RateEndTime2", "RateMon2", "RateSun6"})
        EXPECT_TRUE(keys.contains(QString::fromLatin1(key))) << key; // exact spelling, not just a match
    EXPECT_EQ(Stored(QStringLiteral("simpleRate")), QStringLiteral("0.25"));
    EXPECT_EQ(Stored(QStringLiteral("RateStartTime2")), QStringLiteral("07:00:00"));
    EXPECT_EQ(Stored(QStringLiteral("RateSat2")), QStringLiteral("false"));
    EXPECT_EQ(Stored(QStringLiteral("rateColor2")), QStringLiteral("255,0,0"));

    const TEnvironment saved = Environment;
    Environment = TEnvironment();
    LoadEnvironment();
    EXPECT_EQ(Environment.Tariff.newest().Prices.Mode, saved.Tariff.newest().Prices.Mode);
    EXPECT_EQ(Environment.Tariff.newest().Prices.TierCount, 3);
    EXPECT_DOUBLE_EQ(Environment.Tariff.newest().Prices.TieredThresholds[2], 300);
    EXPECT_EQ(Environment.Tariff.newest().Prices.RateCount, 3);
    EXPECT_EQ(Environment.Tariff.newest().Prices.Rates[1].StartTime.time(), QTime(7, 0));
    EXPECT_EQ(Environment.Tariff.newest().Prices.Rates[1].Color, 0x0000FFu);
    EXPECT_FALSE(Environment.Tariff.newest().Prices.Rates[1].Sun);
}

TEST_F(TariffSettingsTest, OverlappingSlicesChangeNothing)
{
    in.Rates[2].StartTime = Clock(8, 0);
    in.Rates[2].Mon = in.Rates[2].Tue = in.Rates[2].Wed = in.Rates[2].Thu = in.Rates[2].Fri = false;
    EXPECT_FALSE(SaveTariffSettings(in));
    EXPECT_EQ(messages.take(), QStringList{MessageTips.TraiffOverlap});
    EXPECT_EQ(Environment.Tariff.newest().Prices.Mode, Simple);
    EXPECT_EQ(Stored(QStringLiteral("tariffMode")), QStringLiteral("<missing>"));
}

TEST_F(TariffSettingsTest, ABadNumberOrAFailedWriteChangesNeitherMemoryNorFile)
{
    ASSERT_TRUE(SaveTariffSettings(in));
    const QByteArray savedFile = home.read(QStringLiteral("inifiles/SystemBasic.ini"));
    const TEnvironment saved = Environment;

    struct Case {
        const char* name;
        std::function<void(TTariffInputs&)> spoil;
        bool readOnlyFile;
    };
    const Case cases[] = {
        {"a band price that is no number", [](TTariffInputs& i) { i.TieredRates[2] = QStringLiteral("cheap"); }, false},
        // The last value parsed: every other one would have been applied before it.
        {"the last rate's price", [](TTariffInputs& i) { i.Rates[5].Cost = QStringLiteral("1,5x"); }, false},
        {"a file that may not be written", [](TTariffInputs&) {}, true},
        // Values no screen offers, which the next start would not read as saved.
        {"a rate without a start time", [](TTariffInputs& i) { i.Rates[5].StartTime = QDateTime(); }, false},
        {"the base rate without an end time", [](TTariffInputs& i) { i.Rates[0].EndTime = QDateTime(); }, false},
        {"tariff mode 9", [](TTariffInputs& i) { i.TariffMode = 9; }, false},
        {"17 bands", [](TTariffInputs& i) { i.TierCount = 17; }, false},
        {"one band", [](TTariffInputs& i) { i.TierCount = 1; }, false},
        {"9 rates", [](TTariffInputs& i) { i.RateCount = 9; }, false},
        {"one rate", [](TTariffInputs& i) { i.RateCount = 1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTariffInputs changed = in;
        changed.TariffMode = Tiered;
        changed.SimpleRate = QStringLiteral("0.99");
        changed.TierCount = 4;
        changed.RateCount = 4;
        changed.Rates[3].Name = QStringLiteral("Night");
        c.spoil(changed);
        const QString path = SystemBasicIniPath();
        const auto permissions = QFile::permissions(path);
        if (c.readOnlyFile)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        if (c.readOnlyFile)
            EXPECT_THROW(SaveTariffSettings(changed), SettingsError);
        else
            EXPECT_THROW(SaveTariffSettings(changed), ConversionError);
        QFile::setPermissions(path, permissions);

        EXPECT_EQ(home.read(QStringLiteral("inifiles/SystemBasic.ini")), savedFile);
        EXPECT_EQ(Environment.Tariff.newest().Prices.Mode, saved.Tariff.newest().Prices.Mode);
        EXPECT_EQ(Environment.Tariff.newest().Prices.SimpleRate, saved.Tariff.newest().Prices.SimpleRate);
        EXPECT_EQ(Environment.Tariff.newest().Prices.TierCount, saved.Tariff.newest().Prices.TierCount);
        EXPECT_EQ(Environment.Tariff.newest().Prices.TieredRates, saved.Tariff.newest().Prices.TieredRates);
        EXPECT_EQ(Environment.Tariff.newest().Prices.RateCount, saved.Tariff.newest().Prices.RateCount);
        EXPECT_EQ(Environment.Tariff.newest().Prices.Rates[3].Name, saved.Tariff.newest().Prices.Rates[3].Name);
        EXPECT_EQ(Environment.Tariff.newest().Prices.Rates[1].Cost, saved.Tariff.newest().Prices.Rates[1].Cost);
    }
}

TEST_F(TariffSettingsTest, MemoryHoldsWhatTheNextStartReads)
{
    in.SimpleRate = QStringLiteral("0.1234567890123456789");
    in.TieredThresholds[0] = QStringLiteral("1e2");
    in.Rates[3].Name = QStringLiteral("  Night ");
    in.Rates[3].Color = 0xFF00FF00u; // a top byte the file has no place for
    in.Rates[3].Cost = QStringLiteral("0.30000000000000004");
    in.Rates[4].StartTime = QDateTime(QDate(2030, 1, 2), QTime(11, 30, 15, 250));
    in.Rates[4].EndTime = QDateTime(QDate(2030, 1, 2), QTime(12, 0));
    ASSERT_TRUE(SaveTariffSettings(in));
    const TEnvironment saved = Environment;
    EXPECT_EQ(saved.Tariff.newest().Prices.Rates[3].Name, u"Night");

    Environment = TEnvironment();
    LoadEnvironment();
    EXPECT_EQ(Environment.Tariff.newest().Prices.Mode, saved.Tariff.newest().Prices.Mode);
    EXPECT_EQ(Environment.Tariff.newest().Prices.SimpleRate, saved.Tariff.newest().Prices.SimpleRate);
    EXPECT_EQ(Environment.Tariff.newest().Prices.TierCount, saved.Tariff.newest().Prices.TierCount);
    EXPECT_EQ(Environment.Tariff.newest().Prices.TieredRates, saved.Tariff.newest().Prices.TieredRates);
    EXPECT_EQ(Environment.Tariff.newest().Prices.TieredThresholds, saved.Tariff.newest().Prices.TieredThresholds);
    EXPECT_EQ(Environment.Tariff.newest().Prices.RateCount, saved.Tariff.newest().Prices.RateCount);
    for (size_t i = 0; i < saved.Tariff.newest().Prices.Rates.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const TTariffRateRecord& read = Environment.Tariff.newest().Prices.Rates[i];
        const TTariffRateRecord& kept = saved.Tariff.newest().Prices.Rates[i];
        EXPECT_EQ(read.Color, kept.Color);
        EXPECT_EQ(read.Name, kept.Name);
        EXPECT_EQ(read.Cost, kept.Cost);
        EXPECT_EQ(read.StartTime, kept.StartTime);
        EXPECT_EQ(read.EndTime, kept.EndTime);
        for (bool TTariffRateRecord::*day : RateDayFlags)
            EXPECT_EQ(read.*day, kept.*day);
    }
}

// Three versions in the file: one since ever, one from January with a feed-in fee of its
// own, the newest from March, which earns the basic settings' fee.
TEST_F(TariffSettingsTest, VersionsLoadAsOneTariffAndRemovingTheNewestKeepsMemoryAsTheFile)
{
    home.write(QStringLiteral("inifiles/SystemBasic.ini"), "[Gateway]\nSolarFeedbackFee=0.15\n"
                                                           "[Tariff]\nsimpleRate=0.5\nValidFrom=2025-03-01\n"
                                                           "Versions=2\nHolidays=2025-12-25\n"
                                                           "[TariffVersion1]\nsimpleRate=0.1\n"
                                                           "[TariffVersion2]\nsimpleRate=0.2\nValidFrom=2025-01-01\n"
                                                           "SolarFeedbackFee=0.07\n");
    LoadEnvironment();
    const auto expectNewest = [](int versions, double rate, const QDate& from, std::optional<double> fee) {
        const TTariff& tariff = Environment.Tariff;
        ASSERT_EQ(tariff.Versions.size(), versions);
        EXPECT_EQ(tariff.newest().Prices.SimpleRate, rate);
        EXPECT_EQ(tariff.newest().ValidFrom, from);
        EXPECT_EQ(tariff.newest().Prices.SolarFee, fee);
        EXPECT_EQ(CurrentTariff().newest().Prices.SolarFee, fee);
    };
    expectNewest(3, 0.5, QDate(2025, 3, 1), 0.15);
    EXPECT_EQ(Environment.Tariff.Versions[0].Prices.SimpleRate, 0.1);
    EXPECT_EQ(Environment.Tariff.Versions[1].Prices.SolarFee, 0.07);
    EXPECT_EQ(Environment.Tariff.Versions[2].Prices.WindFee, std::nullopt);
    EXPECT_EQ(Environment.Tariff.Calendar.Holidays, QList<QDate>{QDate(2025, 12, 25)});

    // The January version is the newest again, with its fee; the next start reads the same.
    RemoveTariffVersion(2);
    expectNewest(2, 0.2, QDate(2025, 1, 1), 0.07);
    LoadEnvironment();
    expectNewest(2, 0.2, QDate(2025, 1, 1), 0.07);

    // The first version kept no fee: the basic settings' one stays.
    RemoveTariffVersion(1);
    expectNewest(1, 0.1, QDate(), 0.07);
    LoadEnvironment();
    expectNewest(1, 0.1, QDate(), 0.07);
    EXPECT_THROW(RemoveTariffVersion(0), ConversionError);
}

} // namespace
} // namespace korvex
