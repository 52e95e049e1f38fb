#include "core/link/Protocol.h"
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace korvex {
namespace {

TEST(ParseFrame, AFrameGivesItsItemsInOrder)
{
    struct Case {
        const char* what;
        QString frame;
        TArrayProtocolData items;
    };
    const Case cases[] = {
        {"an item without values", u"START;\r\nACK;\r\n#;\r\n/START;\r\n"_s, {{u"ACK"_s, {}}}},
        {"a reading reply with its records",
         u"START;\r\nREADING1;\r\n2;\r\n03/14/2011 17:59:30,1234.5;\r\n03/14/2011 18:00:00,1234.6;\r\n#;\r\n/START;\r\n"_s,
         {{u"READING1"_s, {u"2"_s, u"03/14/2011 17:59:30,1234.5"_s, u"03/14/2011 18:00:00,1234.6"_s}}}},
        {"only the first frame is read",
         u"START;\r\nACK;\r\n#;\r\n/START;\r\nSTART;\r\nNACK;\r\n#;\r\n/START;\r\n"_s,
         {{u"ACK"_s, {}}}},
        {"the key is trimmed, values keep their blanks",
         u"START;\r\n ACK\t;\r\n  1 ;\r\n;\r\n#;\r\n/START;\r\n"_s,
         {{u"ACK"_s, {u"  1 "_s, QString()}}}},
        {"markers count only as whole lines",
         u"START;\r\nURL;\r\nRESTART;\r\nx/START;\r\n#;\r\n/START;\r\n"_s,
         {{u"URL"_s, {u"RESTART"_s, u"x/START"_s}}}},
        {"text after the last item's end is ignored",
         u"START;\r\nACK;\r\n#;\r\nNACK;\r\n/START;\r\n"_s,
         {{u"ACK"_s, {}}}},
        {"empty pieces are kept", u"START;\r\n#;\r\nACK;\r\n#;\r\n/START;\r\n"_s, {{}, {u"ACK"_s, {}}}},
        // No complete frame: nothing.
        {"nothing", QString(), {}},
        {"14 characters or fewer", u"START;\r\n/START;"_s, {}},
        {"the end marker alone holds \"START;\" CR LF", u"garbage /START;\r\nACK;\r\n#;\r\n/START;\r\n"_s, {}},
        {"no end marker", u"START;\r\nACK;\r\n#;\r\n"_s, {}},
        {"the end before the start", u"/START;\r\nSTART;\r\nACK;\r\n#;\r\n"_s, {}},
        {"a start marker inside a line", u"xSTART;\r\nACK;\r\n#;\r\n/START;\r\n"_s, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseFrame(c.frame), c.items) << c.what;
        // The same items read from the wire's bytes one at a time.
        const WireFrame wire(FrameToWire(c.frame));
        TArrayProtocolData read;
        for (qsizetype i = 0; i < wire.size(); ++i) {
            read << wire.item(i);
            EXPECT_EQ(wire.keys().at(i).Key, read.last().Key) << c.what;
        }
        EXPECT_EQ(read, c.items) << c.what;
    }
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
