// The gateway's DATE and TIME replies, read in one place by the collection and the
// gateway screen.
#include "core/collect/GatewayClock.h"
#include "core/common/Clock.h"
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace korvex {
namespace {

TEST(GatewayClock, ReadsTheDateAndTimeRepliesWithOrWithoutLeadingZeros)
{
    const struct {
        const char16_t* date;
        const char16_t* time;
        std::optional<QDateTime> read;
    } cases[] = {
        {u"03/14/2011\r\n", u"17:59:30\r\n", MakeDateTime(2011, 3, 14, 17, 59, 30)},
        {u"3/14/2011", u"7:5:3", MakeDateTime(2011, 3, 14, 7, 5, 3)},
        {u" 12/31/2026 ", u"23:59:59", MakeDateTime(2026, 12, 31, 23, 59, 59)},
        {u"02/29/2028", u"00:00:00", MakeDateTime(2028, 2, 29)},
        {u"02/30/2011", u"17:59:30", std::nullopt},  // no such day
        {u"14/03/2011", u"17:59:30", std::nullopt},  // day first
        {u"2011/03/14", u"17:59:30", std::nullopt},  // year first
        {u"03/14", u"17:59:30", std::nullopt},       // two parts
        {u"03/14/11", u"17:59:30", std::nullopt},    // a two-digit year
        {u"+3/14/2011", u"17:59:30", std::nullopt},  // a sign is no digit
        {u"03/14/2011", u"24:00:00", std::nullopt},  // no such time
        {u"03/14/2011", u"17:59", std::nullopt},     // two parts
        {u"03/14/2011", u"17:059:30", std::nullopt}, // three digits
        {u"03/14/2011", u"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.date).toStdString() + " " + QString::fromUtf16(c.time).toStdString());
        EXPECT_EQ(GatewayDateTime(QString::fromUtf16(c.date), QString::fromUtf16(c.time)), c.read);
    }
}

// An offset said as a person reads it: 505 194 051 s is some sixteen years, not a count
// of seconds.
TEST(GatewayClock, SaysAnOffsetInTheUnitsThatFitIt)
{
    const struct {
        qint64 seconds;
        const char* says;
    } cases[] = {
        {0, "0 s"},
        {59, "59 s"},
        {61, "1 min 1 s"},
        {3599, "59 min 59 s"},
        {3600, "1 h 0 min"},
        {86399, "23 h 59 min"},
        {86400, "1 day 0 h"},
        {1273686, "14 days 17 h"},
        {364 * 86400 + 82800, "364 days 23 h"},
        {365 * 86400, "365 days (about 1 year)"},
        {505194051, "5847 days (about 16 years)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClockOffsetText(c.seconds), QString::fromLatin1(c.says)) << c.seconds;
}

} // namespace
} // namespace korvex
