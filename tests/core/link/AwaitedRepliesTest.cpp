#include "core/link/AwaitedReplies.h"
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace korvex {
namespace {

TArrayProtocolData Items(const char* keys)
{
    TArrayProtocolData items;
    for (const QString& key : QString::fromUtf8(keys).split(u',', Qt::SkipEmptyParts))
        items.append({key, {}});
    return items;
}

// The owners' names, as each owner says its own when it is called.
QString g_called;

// Who each item of a reply frame reaches: the owner's name, "-" for nobody.
QString Reached(const QList<AwaitedReplies::Owner>& owners)
{
    QStringList names;
    for (const AwaitedReplies::Owner& owner : owners) {
        g_called = u"-"_s;
        if (owner)
            owner(Message{});
        names << g_called;
    }
    return names.join(u',');
}

// Writes "name:KEY,KEY" (name "-": a frame without an owner).
void Write(AwaitedReplies& awaited, const char* frame)
{
    const QString text = QString::fromUtf8(frame);
    const QString name = text.section(u':', 0, 0);
    AwaitedReplies::Owner owner;
    if (name != u"-")
        owner = [name](const Message&) { g_called = name; };
    awaited.written(Items(text.section(u':', 1).toUtf8().constData()), owner);
}

struct Step {
    const char* write;   // a request frame written, or nullptr
    const char* replies; // a reply frame that came, or nullptr
    const char* reached; // whom its items reached
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    qsizetype awaitedAfter;
};

TEST(AwaitedReplies, EachReplyReachesWhoeverAskedForIt)
{
    const Case cases[] = {
        {"the collection's clock, then an upload asking the same",
         {{"run:GETDATE,GETTIME,GETDEVICEID", nullptr, nullptr},
          {"screen:GETDEVICEID,GETTXHQTTY,GETDATE,GETTIME", nullptr, nullptr},
          {nullptr, "DATE,TIME,DEVICEID", "run,run,run"},
          {nullptr, "DEVICEID,TXHQTTY,DATE,TIME", "screen,screen,screen,screen"}},
         0},
        // The run's DATE never comes: the upload's DATE is still the upload's, as its
        // DEVICEID can only answer the upload.
        {"a reply left out takes nothing of the next frame's",
         {{"run:GETDATE,GETTIME,GETDEVICEID", nullptr, nullptr},
          {"screen:GETDEVICEID,GETDATE,GETTIME", nullptr, nullptr},
          {nullptr, "TIME,DEVICEID", "run,run"},
          {nullptr, "DEVICEID,DATE,TIME", "screen,screen,screen"}},
         0},
        {"a frame left unanswered is forgotten once a later one is answered",
         {{"run:GETDATE,GETTIME", nullptr, nullptr},
          {"step:GETTEMPERATURE", nullptr, nullptr},
          {"screen:GETDATE", nullptr, nullptr},
          {nullptr, "TEMPERATURE", "step"},
          {nullptr, "DATE", "screen"}},
         0},
        {"items in any order, a reply in several frames",
         {{"screen:GETDEVICEID,GETDATE,GETTIME", nullptr, nullptr},
          {nullptr, "TIME,DEVICEID", "screen,screen"},
          {nullptr, "DATE", "screen"}},
         0},
        {"an ACK answers a SET, a NACK the first request waiting",
         {{"run:GETDATE,GETMODEL", nullptr, nullptr},
          {"screen:SETTXHQTTY,SETSAMPLETXH", nullptr, nullptr},
          {nullptr, "DATE,NACK", "run,run"},
          {nullptr, "ACK,NACK", "screen,screen"}},
         0},
        {"a reply nobody asked for reaches nobody and forgets nothing",
         {{"run:GETDATE", nullptr, nullptr},
          {nullptr, "GATEWAYSTATUS", "-"},
          {nullptr, "DATE,DATE", "run,-"},
          {nullptr, "TIME", "-"}},
         0},
        {"a frame without an owner",
         {{"-:GETDATE", nullptr, nullptr},
          {"run:GETDATE", nullptr, nullptr},
          {nullptr, "DATE", "-"},
          {nullptr, "DATE", "run"}},
         0},
        {"what is still awaited",
         {{"run:GETDATE,GETTIME", nullptr, nullptr}, {"-:", nullptr, nullptr}, {nullptr, "TIME", "run"}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AwaitedReplies awaited;
        for (const Step& step : c.steps) {
            if (step.write)
                Write(awaited, step.write);
            if (step.replies) {
                EXPECT_EQ(Reached(awaited.answer(Items(step.replies))), QString::fromUtf8(step.reached))
                    << step.replies;
            }
        }
        EXPECT_EQ(awaited.framesAwaited(), c.awaitedAfter);
    }
}

// A peer that answers nothing: the oldest frames are given up, 70 - 64 of them here.
TEST(AwaitedReplies, APeerThatAnswersNothingKeepsTheNewestFramesOnly)
{
    AwaitedReplies awaited;
    for (int i = 0; i < 70; ++i)
        Write(awaited, QStringLiteral("f%1:GETDATE").arg(i).toUtf8().constData());
    EXPECT_EQ(awaited.framesAwaited(), 64);
    EXPECT_EQ(Reached(awaited.answer(Items("DATE"))), u"f6"_s);
    awaited.clear();
    EXPECT_EQ(Reached(awaited.answer(Items("DATE"))), u"-"_s);
}

} // namespace
} // namespace korvex
