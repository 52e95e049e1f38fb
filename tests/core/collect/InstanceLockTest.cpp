#include "core/collect/InstanceLock.h"
#include "TestHome.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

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

// Who holds a lock: a living program by its name and process id; nobody when the file
// is missing or its program died. The window's lock is a file of its own.
TEST(SingleInstanceLock, TellsTheLivingProgramThatHoldsIt)
{
    TempHome home;
    EXPECT_FALSE(SingleInstanceLock::holder());
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    home.write(QStringLiteral("korvex.lock"), "2147483000\nkorvex-collect\n" + host + "\n");
    EXPECT_FALSE(SingleInstanceLock::holder());

    SingleInstanceLock window(FolderLock::Window);
    ASSERT_TRUE(window.tryLock());
    EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("korvex-window.lock"))));
    const std::optional<LockHolder> holder = SingleInstanceLock::holder(FolderLock::Window);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->pid, QCoreApplication::applicationPid());
    EXPECT_EQ(DescribeHolder(*holder),
              QStringLiteral("%1 (pid %2)")
                  .arg(QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).fileName())
                  .arg(QCoreApplication::applicationPid()));
    // The two locks do not meet: the collection lock is still free.
    SingleInstanceLock collection;
    EXPECT_TRUE(collection.tryLock());
}

} // namespace
} // namespace korvex::test
