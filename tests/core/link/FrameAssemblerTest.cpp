#include "core/link/FrameAssembler.h"
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace korvex {
namespace {

const QString kAck = u"START;\r\nACK;\r\n#;\r\n/START;\r\n"_s;
const QString kReading = u"START;\r\nREADING1;\r\n1;\r\n03/14/2011 17:59:30,1234.5;\r\n#;\r\n/START;\r\n"_s;
const QString kRestart = u"START;\r\nURL;\r\nRESTART;\r\nKICKSTART;\r\nx/START;\r\n#;\r\n/START;\r\n"_s;

QStringList FeedAll(FrameAssembler& assembler, const QStringList& chunks)
{
    QStringList frames;
    for (const QString& chunk : chunks)
        frames += assembler.feed(chunk);
    return frames;
}

struct StreamCase {
    const char* name;
    QStringList chunks;
    QStringList frames;
};

class AssemblerStream : public testing::TestWithParam<StreamCase> {};

TEST_P(AssemblerStream, GivesEachFrameOnce)
{
    FrameAssembler assembler;
    EXPECT_EQ(FeedAll(assembler, GetParam().chunks), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AssemblerStream,
    testing::Values(
        StreamCase{"ThreeChunks", {kReading.left(12), kReading.mid(12, 20), kReading.mid(32)}, {kReading}},
        StreamCase{"TwoFramesInOneChunk", {kAck + kReading}, {kAck, kReading}},
        StreamCase{
            "GarbageAround", {u"noise\r\n"_s + kAck + u"x;\r\n#;\r\n"_s + kReading + u"tail"_s}, {kAck, kReading}},
        StreamCase{"SplitStartMarker", {u"STA"_s, kAck.mid(3)}, {kAck}},
        // A marker counts only as a whole line.
        StreamCase{"StartMarkerInsideALine", {u"xxSTART;\r\nACK;\r\n#;\r\n/START;\r\n"_s}, {}},
        StreamCase{"ValuesEndingInAMarkersWord", {kRestart.left(30), kRestart.mid(30)}, {kRestart}},
        StreamCase{"LoneEndMarkerIsNoStart", {u"/START;\r\nACK;\r\n#;\r\n/START;\r\n"_s}, {}},
        StreamCase{"LoneEndMarkerSplitAfterSlash", {u"ab/"_s, u"START;\r\nACK;\r\n#;\r\n"_s, u"/START;\r\n"_s}, {}},
        StreamCase{"SplitEndMarker", {kAck.left(kAck.size() - 5), kAck.right(5)}, {kAck}},
        StreamCase{"RestartBeforeEnd", {u"START;\r\nREADING1;\r\n5;\r\n"_s, kAck}, {kAck}},
        StreamCase{"OneCharacterAtATime",
                   [] {
                       QStringList chars;
                       for (QChar c : kAck + kReading)
                           chars << QString(c);
                       return chars;
                   }(),
                   {kAck, kReading}}),
    [](const testing::TestParamInfo<StreamCase>& param) { return param.param.name; });

TEST(FrameAssembler, HoldsOnlyAPossibleStartOutsideFrames)
{
    FrameAssembler assembler;
    for (int i = 0; i < 1000; ++i)
        EXPECT_TRUE(assembler.feed(u"garbage without markers "_s).isEmpty());
    EXPECT_TRUE(assembler.pending().isEmpty());
    assembler.feed(u"more garbage STAR"_s);
    EXPECT_TRUE(assembler.pending().isEmpty()); // not at a line's start
    assembler.feed(u"\r\nSTAR"_s);
    EXPECT_EQ(assembler.pending(), u"STAR"_s);
    EXPECT_EQ(assembler.feed(kAck.mid(4)), QStringList{kAck});
}

TEST(FrameAssembler, DropsAnOversizePartialFrameAndRecovers)
{
    FrameAssembler assembler;
    assembler.feed(u"START;\r\nREADING1;\r\n"_s);
    const QString filler(64 * 1024, u'1');
    for (qsizetype n = 0; n <= FrameAssembler::kMaxFrameLength; n += filler.size())
        EXPECT_TRUE(assembler.feed(filler).isEmpty());
    EXPECT_LT(assembler.pending().size(), 8);
    EXPECT_EQ(assembler.droppedFrames(), 1);
    // The rest of the dropped frame is not taken for a frame.
    EXPECT_TRUE(assembler.feed(u"#;\r\n/START;\r\n"_s).isEmpty());
    EXPECT_EQ(assembler.feed(kAck), QStringList{kAck});
}

TEST(FrameAssembler, ClearForgetsThePartialFrame)
{
    FrameAssembler assembler;
    assembler.feed(kAck.left(10));
    assembler.clear();
    EXPECT_TRUE(assembler.pending().isEmpty());
    EXPECT_TRUE(assembler.feed(kAck.mid(10)).isEmpty());
}

} // namespace
} // namespace korvex
