#include "core/link/Protocol.h"
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace korvex {
namespace {

TEST(ParseFrame, ItemWithoutValues)
{
    const auto items = ParseFrame(u"START;\r\nACK;\r\n#;\r\n/START;\r\n"_s);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].Key, u"ACK"_s);
    EXPECT_TRUE(items[0].Values.isEmpty());
}

TEST(ParseFrame, ReadingReplyWithRecords)
{
    const auto items = ParseFrame(u"START;\r\nREADING1;\r\n2;\r\n03/14/2011 17:59:30,1234.5;\r\n"
                                  "03/14/2011 18:00:00,1234.6;\r\n#;\r\n/START;\r\n"_s);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].Key, u"READING1"_s);
    EXPECT_EQ(items[0].Values, QStringList({u"2"_s, u"03/14/2011 17:59:30,1234.5"_s, u"03/14/2011 18:00:00,1234.6"_s}));
}

TEST(ParseFrame, OnlyTheFirstFrameIsRead)
{
    const auto items = ParseFrame(u"START;\r\nACK;\r\n#;\r\n/START;\r\nSTART;\r\nNACK;\r\n#;\r\n/START;\r\n"_s);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].Key, u"ACK"_s);
}

TEST(ParseFrame, KeyIsTrimmedValuesKeepTheirBlanks)
{
    const auto items = ParseFrame(u"START;\r\n ACK\t;\r\n  1 ;\r\n;\r\n#;\r\n/START;\r\n"_s);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].Key, u"ACK"_s);
    EXPECT_EQ(items[0].Values, QStringList({u"  1 "_s, QString()}));
}

TEST(ParseFrame, TextsWithoutACompleteFrameGiveNothing)
{
    const QString cases[] = {
        QString(),
        u"START;\r\n/START;"_s,                            // 14 characters or fewer
        u"garbage /START;\r\nACK;\r\n#;\r\n/START;\r\n"_s, // end marker alone holds "START;" CR LF
        u"START;\r\nACK;\r\n#;\r\n"_s,                     // no end marker
        u"/START;\r\nSTART;\r\nACK;\r\n#;\r\n"_s,          // end before start
    };
    for (const QString& text : cases)
        EXPECT_TRUE(ParseFrame(text).isEmpty()) << text.toStdString();
}

TEST(ParseFrame, MarkersCountOnlyAsWholeLines)
{
    const auto items = ParseFrame(u"START;\r\nURL;\r\nRESTART;\r\nx/START;\r\n#;\r\n/START;\r\n"_s);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].Values, QStringList({u"RESTART"_s, u"x/START"_s}));
    EXPECT_TRUE(ParseFrame(u"xSTART;\r\nACK;\r\n#;\r\n/START;\r\n"_s).isEmpty());
}

TEST(ParseFrame, TextAfterTheLastItemEndIsIgnored)
{
    const auto items = ParseFrame(u"START;\r\nACK;\r\n#;\r\nNACK;\r\n/START;\r\n"_s);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].Key, u"ACK"_s);
}

TEST(ParseFrame, EmptyPiecesAreKept)
{
    const auto items = ParseFrame(u"START;\r\n#;\r\nACK;\r\n#;\r\n/START;\r\n"_s);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0], TProtocolData{});
    EXPECT_EQ(items[1].Key, u"ACK"_s);
}

TEST(BuildFrame, EmptyArrayIsTheTwoMarkers)
{
    EXPECT_EQ(BuildFrame({}), u"START;\r\n/START;\r\n"_s);
}

TEST(BuildFrame, ItemsInOrderAndRoundTrip)
{
    const TArrayProtocolData items = {
        {u"GETTEMPERATURE"_s, {u"12"_s}}, {u"GETDHCP"_s, {}}, {u"SETSATHF1"_s, {u"1.0"_s, QString(), u" 2 "_s}}};
    const QString frame = BuildFrame(items);
    EXPECT_TRUE(frame.startsWith(u"START;\r\nGETTEMPERATURE;\r\n12;\r\n#;\r\nGETDHCP;\r\n#;\r\n"_s));
    EXPECT_EQ(ParseFrame(frame), items);
    EXPECT_EQ(BuildItemFrame(items[0]), u"START;\r\nGETTEMPERATURE;\r\n12;\r\n#;\r\n/START;\r\n"_s);
}

TEST(BuildFrame, RefusesTextsThatWouldChangeTheFrame)
{
    const TProtocolData cases[] = {
        {QString(), {}},
        {u"SETURL"_s, {u"a\rb"_s}},
        {u"SETURL"_s, {u"a\nb"_s}},
        {u"SETURL"_s, {u"x;\r\nSETDHCP"_s}},
        {u"SETURL"_s, {u"#"_s}},
        {u"SETURL"_s, {u"ab#"_s}},
        {u"SETURL"_s, {u"/START"_s}},
        {u"SETURL"_s, {u"START"_s}},
        {u"SET\nURL"_s, {}},
        {u"#"_s, {}},
    };
    for (const TProtocolData& item : cases)
        EXPECT_THROW(BuildItemFrame(item), FrameError) << item.Key.toStdString();
}

TEST(BuildFrame, SendsValuesThatOnlyEndInAMarkersWord)
{
    const TArrayProtocolData items = {{u"SETURL"_s, {u"RESTART"_s, u"KICKSTART"_s, u"x/START"_s, u" START"_s}}};
    EXPECT_EQ(ParseFrame(BuildFrame(items)), items);
}

TEST(BuildFrame, ErrorNamesTheItem)
{
    try {
        BuildFrame({{u"SETPASSWORD"_s, {u"ok"_s, u"x\r\n"_s}}});
        FAIL();
    } catch (const FrameError& e) {
        EXPECT_NE(std::string(e.what()).find("SETPASSWORD"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("value 2"), std::string::npos);
    }
}

TEST(Wire, AllSingleBytesRoundTrip)
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    const QString text = WireToText(bytes);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0xE9], QChar(0xE9));
    EXPECT_EQ(FrameToWire(text), bytes);
}

TEST(Wire, RefusesCharactersOutsideLatin1)
{
    EXPECT_THROW(FrameToWire(u"START;\u20AC"_s), FrameError);
}

TEST(Trim, BlanksAndControlCharacters)
{
    EXPECT_EQ(TrimBlanksAndControls(u"\x01 \t2:0\r\n\x7F"_s), u"2:0"_s);
    EXPECT_EQ(TrimBlanksAndControls(u" a b "_s), u"a b"_s);
    EXPECT_EQ(TrimBlanksAndControls(u"\r\n"_s), QString());
}

} // namespace
} // namespace korvex
