#include "core/link/FrameAssembler.h"
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace korvex {
namespace {

const QByteArray kAck = "START;\r\nACK;\r\n#;\r\n/START;\r\n";
const QByteArray kReading = "START;\r\nREADING1;\r\n1;\r\n03/14/2011 17:59:30,1234.5;\r\n#;\r\n/START;\r\n";
const QByteArray kRestart = "START;\r\nURL;\r\nRESTART;\r\nKICKSTART;\r\nx/START;\r\n#;\r\n/START;\r\n";

using Frames = QList<QByteArray>;

Frames FeedAll(FrameAssembler& assembler, const QList<QByteArray>& chunks)
{
    Frames frames;
    for (const QByteArray& chunk : chunks)
        frames += assembler.feed(chunk);
    return frames;
}

struct StreamCase {
    const char* name;
    QList<QByteArray> chunks;
    Frames frames;
};

class AssemblerStream : public testing::TestWithParam<StreamCase> {};

TEST_P(AssemblerStream, GivesEachFrameOnce)
{
    FrameAssembler assembler;
    EXPECT_EQ(FeedAll(assembler, GetParam().chunks), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AssemblerStream,
    testing::Values(StreamCase{"ThreeChunks", {kReading.left(12), kReading.mid(12, 20), kReading.mid(32)}, {kReading}},
                    StreamCase{"TwoFramesInOneChunk", {kAck + kReading}, {kAck, kReading}},
                    StreamCase{
                        "GarbageAround", {"noise\r\n" + kAck + "x;\r\n#;\r\n" + kReading + "tail"}, {kAck, kReading}},
                    StreamCase{"SplitStartMarker", {"STA", kAck.mid(3)}, {kAck}},
                    // A marker counts only as a whole line.
                    StreamCase{"StartMarkerInsideALine", {"xxSTART;\r\nACK;\r\n#;\r\n/START;\r\n"}, {}},
                    StreamCase{"ValuesEndingInAMarkersWord", {kRestart.left(30), kRestart.mid(30)}, {kRestart}},
                    StreamCase{"LoneEndMarkerIsNoStart", {"/START;\r\nACK;\r\n#;\r\n/START;\r\n"}, {}},
                    StreamCase{"LoneEndMarkerSplitAfterSlash", {"ab/", "START;\r\nACK;\r\n#;\r\n", "/START;\r\n"}, {}},
                    StreamCase{"SplitEndMarker", {kAck.left(kAck.size() - 5), kAck.right(5)}, {kAck}},
                    StreamCase{"RestartBeforeEnd", {"START;\r\nREADING1;\r\n5;\r\n", kAck}, {kAck}},
                    StreamCase{"OneByteAtATime",
                               [] {
                                   QList<QByteArray> bytes;
                                   for (char c : kAck + kReading)
                                       bytes << QByteArray(1, c);
                                   return bytes;
                               }(),
                               {kAck, kReading}}),
    [](const testing::TestParamInfo<StreamCase>& param) { return param.param.name; });

TEST(FrameAssembler, HoldsOnlyAPossibleStartOutsideFrames)
{
    FrameAssembler assembler;
    for (int i = 0; i < 1000; ++i)
        EXPECT_TRUE(assembler.feed("garbage without markers ").isEmpty());
    EXPECT_TRUE(assembler.pending().isEmpty());
    assembler.feed("more garbage STAR");
    EXPECT_TRUE(assembler.pending().isEmpty()); // not at a line's start
    assembler.feed("\r\nSTAR");
    EXPECT_EQ(assembler.pending(), "STAR");
    EXPECT_EQ(assembler.feed(kAck.mid(4)), Frames{kAck});
}

// A frame of the cap's length is whole; one byte more is dropped, and never held: the
// assembler holds at most the cap, however the bytes come.
TEST(FrameAssembler, HoldsAFrameUpToTheCapAndDropsALongerOneWithoutHoldingIt)
{
    constexpr qsizetype cap = FrameAssembler::kMaxFrameLength;
    const QByteArray head = "START;\r\nREADING1;\r\n";
    const QByteArray tail = ";\r\n#;\r\n/START;\r\n";
    const QByteArray whole = head + QByteArray(cap - head.size() - tail.size(), '1') + tail;
    ASSERT_EQ(whole.size(), cap);
    const QByteArray longer = head + QByteArray(cap - head.size() - tail.size() + 1, '1') + tail;
    for (const qsizetype chunk : {qsizetype(1024 * 1024), cap + 4096}) {
        SCOPED_TRACE(chunk);
        for (const QByteArray* frame : {&whole, &longer}) {
            FrameAssembler assembler;
            Frames frames;
            qsizetype held = 0;
            for (qsizetype at = 0; at < frame->size(); at += chunk) {
                frames += assembler.feed(QByteArrayView(*frame).sliced(at, std::min(chunk, frame->size() - at)));
                held = std::max(held, assembler.pending().size());
            }
            frames += assembler.feed(kAck);
            EXPECT_LE(held, cap);
            if (frame == &whole) {
                EXPECT_EQ(frames, (Frames{whole, kAck}));
                EXPECT_EQ(assembler.droppedFrames(), 0);
            } else {
                // The rest of the dropped frame is not taken for a frame.
                EXPECT_EQ(frames, Frames{kAck});
                EXPECT_EQ(assembler.droppedFrames(), 1);
            }
        }
    }
}

TEST(FrameAssembler, AnEndlessFrameIsDroppedAtTheCapAndItsRestIsNoFrame)
{
    FrameAssembler assembler;
    assembler.feed("START;\r\nREADING1;\r\n");
    const QByteArray filler = QByteArray("12/20/2026 10:00:00,1.0;\r\n").repeated(2500);
    for (qsizetype n = 0; n <= 2 * FrameAssembler::kMaxFrameLength + filler.size(); n += filler.size()) {
        EXPECT_TRUE(assembler.feed(filler).isEmpty());
        ASSERT_LE(assembler.pending().size(), FrameAssembler::kMaxFrameLength);
    }
    EXPECT_LT(assembler.pending().size(), 8);
    EXPECT_EQ(assembler.droppedFrames(), 1);
    EXPECT_TRUE(assembler.feed("#;\r\n/START;\r\n").isEmpty());
    EXPECT_EQ(assembler.feed(kAck), Frames{kAck});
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
