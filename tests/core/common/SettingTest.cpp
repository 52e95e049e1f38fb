/*
 * Checks typed settings from both sides: the raw text they leave in the ini file and the value
 * they read back. Single settings are written directly, while SettingsWrite collects several
 * values with set and puts them in the file together on save. A refused value must leave the file
 * byte for byte as it was, so the tests keep a copy of its content from before the attempt.
 */
#include "core/common/Setting.h"
#include "TestHome.h"
#include "core/common/Errors.h"
#include "core/common/SettingKeys.h"
#include <QLocale>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

using namespace korvex;
using korvex::test::TempHome;

namespace {

// Reads the raw text without the typed setting. The marker "<missing>" tells an absent key from
// one stored with an empty value.
QString Stored(const QString& section, const QString& key, const QString& path)
{
    return ReadIniString(section, key, QStringLiteral("<missing>"), path);
}

} // namespace

TEST(Setting, EachKindIsWrittenInItsStoredFormAndReadsBack)
{
    TempHome home(TempHome::Resources::None);
    // A PC with a decimal comma still gets '.' in the file.
    const QLocale before;
    // The default locale belongs to the whole process, so it is put back after the loop. With
    // German in force, 0.61 would become "0,61" if the locale were used for the file.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char* name;
        std::function<void()> write;
        std::function<bool()> readsBack;
        QString section, key, stored;
    };
    // The value read back must equal this whole QDateTime, so the date part that ParseTimeOfDay
    // fills in has to match as well as the time.
    const QDateTime half7 = ParseTimeOfDay(QStringLiteral("07:30:00"));
    // Two flags have different stored forms: RateDay writes "false" while SendToEmail writes "-1"
    // for true. The colour packs its first part in the lowest byte: 255 + 128 * 256 + 1 * 65536 =
    // 98559 is stored as "255,128,1". Day 5 of rate 2 ends up under the key RateSat2.
    const Case cases[] = {
        {"integer", [] { settings::CollectDataInterval().write(5); },
         [] { return settings::CollectDataInterval().read() == 5; }, QStringLiteral("Account"),
         QStringLiteral("CollectDataInterval"), QStringLiteral("5")},
        {"decimal", [] { settings::CO2Conversion().write(0.61); },
         [] { return settings::CO2Conversion().read() == 0.61; }, QStringLiteral("Gateway"),
         QStringLiteral("CO2Conversion"), QStringLiteral("0.61")},
        {"flag", [] { settings::RateDay(2, 5).write(false); }, [] { return !settings::RateDay(2, 5).read(); },
         QStringLiteral("Tariff"), QStringLiteral("RateSat2"), QStringLiteral("false")},
        {"flag of the Windows program", [] { settings::SendToEmail().write(true); },
         [] { return settings::SendToEmail().read(); }, QStringLiteral("Account"), QStringLiteral("SendToEmail"),
         QStringLiteral("-1")},
        {"colour", [] { settings::RateColor(2).write(255u + 128u * 256u + 65536u); },
         [] { return settings::RateColor(2).read() == 255u + 128u * 256u + 65536u; }, QStringLiteral("Tariff"),
         QStringLiteral("rateColor2"), QStringLiteral("255,128,1")},
        {"time of day", [half7] { settings::RateStartTime(2).write(half7); },
         [half7] { return settings::RateStartTime(2).read() == half7; }, QStringLiteral("Tariff"),
         QStringLiteral("RateStartTime2"), QStringLiteral("07:30:00")},
        {"text", [] { settings::RateName(1).write(QStringLiteral("Nacht \u00FC")); },
         [] { return settings::RateName(1).read() == QStringLiteral("Nacht \u00FC"); }, QStringLiteral("Tariff"),
         QStringLiteral("rateName1"), QStringLiteral("Nacht \u00FC")},
        {"list",
         [] {
             // The list is stored as one value joined by commas, "E01,E07", and split again on
             // reading.
             settings::ErrorCodeList(QStringLiteral("7")).write({QStringLiteral("E01"), QStringLiteral("E07")});
         },
         [] {
             return settings::ErrorCodeList(QStringLiteral("7")).read()
                    == QStringList{QStringLiteral("E01"), QStringLiteral("E07")};
         },
         QStringLiteral("Gateway_7"), QStringLiteral("ErrorCodeList"), QStringLiteral("E01,E07")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
        // Of these cases only the one in section Gateway_7 is kept in Network.ini.
        const QString path = c.section == u"Gateway_7" ? NetworkIniPath() : SystemBasicIniPath();
        EXPECT_EQ(Stored(c.section, c.key, path), c.stored);
        EXPECT_TRUE(c.readsBack());
    }
    QLocale::setDefault(before);
    // No list was written for gateway 8, and a missing key reads as an empty list.
    EXPECT_TRUE(settings::ErrorCodeList(QStringLiteral("8")).read().isEmpty());
}

TEST(SettingsWrite, ManyKeysOfNetworkIniGoInOneReplacementOrNotAtAll)
{
    TempHome home;
    const QString id = QStringLiteral("00000001");
    const QString tab = QStringLiteral("MET2");
    // Queues 3 * 24 = 72 hour factors and then the update time, 73 values in all, and returns the
    // write unsaved. Only the last value differs between the two calls, so one builder serves both
    // the refused and the accepted write.
    const auto factors = [&](const QString& lastValue) {
        SettingsWrite write;
        for (auto days :
             {settings::HourFactorDays::WeekDays, settings::HourFactorDays::Saturday, settings::HourFactorDays::Sunday})
            for (int h = 0; h < 24; ++h)
                write.set(settings::HourFactor(id, tab, days, h), QStringLiteral("%1.5").arg(h));
        write.set(settings::LastUpdateTime(id), lastValue);
        return write;
    };

    // A value that would break the file's lines refuses the whole write.
    const QByteArray before = home.read(QStringLiteral("inifiles/Network.ini"));
    // The line break sits in the last of the 73 values. The 72 good ones before it must not reach
    // the file, so nothing may be written until all have been checked.
    EXPECT_THROW(factors(QStringLiteral("2026-01-01\n[x]")).save(), SettingsError);
    EXPECT_EQ(home.read(QStringLiteral("inifiles/Network.ini")), before);

    factors(QStringLiteral("2026-01-01 00:00:00")).save();
    const IniFile ini = IniFile::Load(NetworkIniPath());
    const QStringList keys = ini.keys(QStringLiteral("Gateway00000001_MET2"));
    // Keys keep the order in which they were set, so index 24 is the first hour of Saturday. The
    // update time is not among these 72 because it is stored outside this section.
    ASSERT_EQ(keys.size(), 72);
    EXPECT_EQ(keys.first(), u"WeekDays_0");
    EXPECT_EQ(keys[24], u"Saturday_0");
    EXPECT_EQ(keys.last(), u"Sunday_23");
    EXPECT_EQ(settings::HourFactor(id, tab, settings::HourFactorDays::Saturday, 7).read(), u"7.5");
    // The write above set nothing for MET3, so its factor reads "0": each tab has its own values.
    EXPECT_EQ(settings::HourFactor(id, QStringLiteral("MET3"), settings::HourFactorDays::Sunday, 0).read(), u"0");
    EXPECT_EQ(settings::LastUpdateTime(id).read(), u"2026-01-01 00:00:00");
}

TEST(SettingsWrite, OneWriteIsOneFile)
{
    TempHome home;
    SettingsWrite write;
    write.set(settings::CollectDataInterval(), 5);
    // The first set ties the write to one file. A setting from another file is refused here
    // already, not at save.
    EXPECT_THROW(write.set(settings::MetNums(QStringLiteral("1")), 2), std::logic_error);
    // The refused set does not spoil the write: the 5 queued before it is still saved, and MetNums
    // still reads 1.
    write.save();
    EXPECT_EQ(settings::CollectDataInterval().read(), 5);
    EXPECT_EQ(settings::MetNums(QStringLiteral("1")).read(), 1);
}

TEST(SettingsWrite, AValueItsOwnReaderWouldRefuseIsNotWritten)
{
    TempHome home(TempHome::Resources::None);
    // Puts a valid 5 in the file, so the copy taken next has content that a wrong save would
    // change.
    settings::CollectDataInterval().write(5);
    const QByteArray before = home.read(QStringLiteral("inifiles/SystemBasic.ini"));
    struct Case {
        const char* name;
        std::function<void(SettingsWrite&)> set;
    };
    // A default QDateTime is invalid and holds no time to store. NaN and infinity fit in a double
    // but are not finite numbers.
    const Case cases[] = {
        {"no time of day", [](SettingsWrite& w) { w.set(settings::RateStartTime(6), QDateTime()); }},
        {"not a number", [](SettingsWrite& w) { w.set(settings::RateCost(1), std::nan("")); }},
        {"infinite", [](SettingsWrite& w) { w.set(settings::SimpleRate(), std::numeric_limits<double>::infinity()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsWrite write;
        // A valid 7 is queued before the bad value. If save wrote what it could, the file would
        // change from 5 to 7 and the comparison would fail.
        write.set(settings::CollectDataInterval(), 7);
        // Both calls stand in one statement, so the test passes whether set or save throws.
        EXPECT_THROW(c.set(write); write.save(), ConversionError);
        EXPECT_EQ(home.read(QStringLiteral("inifiles/SystemBasic.ini")), before);
    }
}
