#include "core/collect/InstanceLock.h"
#include "TestHome.h"
#include <QFile>

namespace korvex::test {
namespace {

TEST(SingleInstanceLock, ASecondHolderOfTheSameFolderIsRefusedUntilTheFirstEnds)
{
    TempHome home;
    auto first = std::make_unique<SingleInstanceLock>();
    ASSERT_TRUE(first->tryLock());
    EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("korvex.lock"))));

    SingleInstanceLock second;
    EXPECT_FALSE(second.tryLock());
    first.reset();
    EXPECT_TRUE(second.tryLock());
}

TEST(SingleInstanceLock, TheLockOfAProgramThatDiedIsTakenOver)
{
    TempHome home;
    // A lock file left by a process that no longer runs (pid far above any live one).
    home.write(QStringLiteral("korvex.lock"), "2147483000\nkorvex\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    SingleInstanceLock lock;
    EXPECT_TRUE(lock.tryLock());
}

} // namespace
} // namespace korvex::test
