#include "core/link/Messages.h"
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace korvex {
namespace {

// Takes only the messages it has a handler for, and records them.
class Recorder : public QObject, public MessageReceiver {
public:
    bool handleMessage(const Message& message) override
    {
        if (message.id == WM_REPLY_NACK)
            return false;
        log.append(message);
        return true;
    }
    QList<Message> log;
};

class MessagesTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "korvex_link_tests";
            static char* argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
    }
};

TEST_F(MessagesTest, SendRunsTheHandlerAtOnceAndReturnsItsResult)
{
    Recorder receiver;
    EXPECT_TRUE(SendMessage(&receiver, {WM_REPLY_ACK, 0, {}}));
    ASSERT_EQ(receiver.log.size(), 1);
    EXPECT_EQ(receiver.log[0].id, WM_REPLY_ACK);
    EXPECT_FALSE(SendMessage(&receiver, {WM_REPLY_NACK, 0, {}}));
    EXPECT_FALSE(SendMessage(nullptr, {WM_REPLY_ACK, 0, {}}));
}

TEST_F(MessagesTest, PostArrivesAfterTheLoopRunsWithItsOwnCopy)
{
    Recorder receiver;
    {
        TProtocolData item{u"READING1"_s, {u"1"_s, u"03/14/2011 17:59:30,1234.5"_s}};
        PostMessage(&receiver, &receiver, {WM_REPLY_READING, 0, item});
        SendMessage(&receiver, {WM_REPLY_ACK, 0, {}});
    }
    ASSERT_EQ(receiver.log.size(), 1);
    EXPECT_EQ(receiver.log[0].id, WM_REPLY_ACK);

    QCoreApplication::processEvents();
    ASSERT_EQ(receiver.log.size(), 2);
    EXPECT_EQ(receiver.log[1].id, WM_REPLY_READING);
    EXPECT_EQ(std::get<TProtocolData>(receiver.log[1].lParam).Values.size(), 2);
}

TEST_F(MessagesTest, PostToAGoneContextIsDropped)
{
    Recorder receiver;
    auto context = std::make_unique<QObject>();
    PostMessage(context.get(), &receiver, {WM_DATA_STORED, 0, {}});
    context.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(receiver.log.isEmpty());
}

TEST(MessageName, KnownAndUnknownNumbers)
{
    EXPECT_EQ(MessageName(WM_REPLY_ACK), u"WM_REPLY_ACK"_s);
    EXPECT_EQ(MessageName(0x04E9), u"WM_REPLY_MINDEMAND"_s);
    EXPECT_EQ(MessageName(0x0464), u"WM_GATEWAY_CHANGED"_s);
    EXPECT_TRUE(MessageName(0x0400).isEmpty());
}

} // namespace
} // namespace korvex
