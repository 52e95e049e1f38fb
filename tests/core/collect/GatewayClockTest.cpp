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

} // namespace
} // namespace korvex
