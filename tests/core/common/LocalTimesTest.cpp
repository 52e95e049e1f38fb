#include "core/common/LocalTimes.h"
#include "ZoneScope.h"
#include <gtest/gtest.h>

namespace korvex {
namespace {

using test::ZoneScope;

TEST(LocalTimesTest, WallClockTimesBecomeUtcAcrossBothChangesOfSummerTime)
{
    const ZoneScope berlin("Europe/Berlin");
    struct Case {
        const char* local;
        qint64 utc;
    };
    const Case cases[] = {
        {"2026-12-20 10:30:00", 1797759000}, // CET: 09:30 UTC
        {"2025-07-01 12:00:00", 1751364000}, // CEST: 10:00 UTC
        {"2025-03-30 01:30:00", 1743294600}, // before the change: 00:30 UTC
        {"2025-03-30 02:30:00", 1743298200}, // skipped by the clocks: as CET, 01:30 UTC
        {"2025-03-30 03:30:00", 1743298200}, // CEST again: 01:30 UTC
        {"2025-10-26 02:30:00", 1761438600}, // shown twice: the first, in CEST, 00:30 UTC
        {"2025-10-26 03:30:00", 1761445800}, // CET: 02:30 UTC
    };
    LocalTimes times;
    for (int pass = 0; pass < 2; ++pass) { // the second from the offsets kept
        for (const Case& c : cases) {
            SCOPED_TRACE(c.local);
            EXPECT_EQ(times.utcSeconds(QString::fromLatin1(c.local)), c.utc);
        }
    }
}

TEST(LocalTimesTest, InUtcATimeIsItselfAndATextThatIsNoTimeHasNone)
{
    const ZoneScope utc("UTC");
    LocalTimes times;
    EXPECT_EQ(times.utcSeconds(QStringLiteral("1999-12-31 23:59:00")), 946684740);
    EXPECT_EQ(times.utcSeconds(QStringLiteral("1999-12-31 23:59:59")), 946684799); // the same minute
    EXPECT_FALSE(times.utcSeconds(QStringLiteral("1999-12-31 23:59:60")));
    EXPECT_EQ(times.utcSeconds(QStringLiteral("2024-02-29 23:00:00")), 1709247600);
    for (const char* text : {"", "2025-02-29 10:00:00", "2025-07-01 24:00:00", "2025-07-01T12:00:00",
                             "2025-07-01 12:00", "2025-07-01 12:00:0x", "2025-13-01 12:00:00"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(times.utcSeconds(QString::fromLatin1(text)));
    }
}

} // namespace
} // namespace korvex
