#include "core/link/ReplyTable.h"
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace korvex {
namespace {

struct Row {
    const char* key;
    int id;
    ReplyReceiver receiver;
    int meter;
};

constexpr auto Cfg = ReplyReceiver::Configuration;
constexpr auto Col = ReplyReceiver::Collection;

// One key per row, in table order.
const Row kRows[] = {
    {"ACK", 0x04C6, Cfg, 0},         {"NACK", 0x04C7, Cfg, 0},        {"MASKADDR", 0x04C8, Cfg, 0},
    {"IPADDR", 0x04C9, Cfg, 0},      {"NWGATEWAY", 0x04CB, Cfg, 0},   {"DOMAIN", 0x04CC, Cfg, 0},
    {"DHCP", 0x04CA, Cfg, 0},        {"DEVICEID", 0x04CD, Cfg, 0},    {"TXHQTTY", 0x04CE, Cfg, 0},
    {"SAMPLETXH", 0x04CF, Cfg, 0},   {"SAMPLETEMP", 0x04D0, Cfg, 0},  {"DATE", 0x04D1, Cfg, 0},
    {"TIME", 0x04D2, Cfg, 0},        {"TXHNUMBER3", 0x04D3, Cfg, 3},  {"TXHTYPE4", 0x04D4, Cfg, 4},
    {"URL", 0x04D5, Cfg, 0},         {"WEBINTERVAL", 0x04D6, Cfg, 0}, {"USERNAME", 0x04D7, Cfg, 0},
    {"PASSWORD", 0x04D8, Cfg, 0},    {"SATHF1", 0x04D9, Cfg, 1},      {"SUNHF2", 0x04DA, Cfg, 2},
    {"LDAYTHF5", 0x04DB, Cfg, 5},    {"GOOGLE", 0x04DC, Cfg, 0},      {"GATEWAYSTATUS", 0x04DD, Cfg, 0},
    {"WEBCOMM", 0x04DE, Cfg, 0},     {"ERRORCODE", 0x04E0, Cfg, 0},   {"COMMTXH2", 0x04DF, Cfg, 2},
    {"DEMAND1", 0x04E1, Col, 1},     {"MINDEMAND2", 0x04E9, Col, 2},  {"READING12", 0x04E2, Col, 12},
    {"MINREADING1", 0x04E8, Col, 1}, {"HREADING1", 0x04E3, Col, 1},   {"DREADING1", 0x04E4, Col, 1},
    {"MREADING1", 0x04E5, Col, 1},   {"YREADING1", 0x04E6, Col, 1},   {"TEMPERATURE", 0x04E7, Col, 0},
};

TEST(ReplyTable, EveryRowInTestOrder)
{
    const auto& rules = ReplyRules();
    ASSERT_EQ(rules.size(), std::size(kRows));
    for (qsizetype i = 0; i < rules.size(); ++i) {
        const Row& row = kRows[i];
        SCOPED_TRACE(row.key);
        EXPECT_EQ(rules[i].row, i + 1);
        const auto reply = ClassifyReply({QString::fromLatin1(row.key), {u"0"_s}});
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->rule, &rules[i]);
        EXPECT_EQ(reply->message.id, row.id);
        EXPECT_EQ(reply->rule->receiver, row.receiver);
        EXPECT_EQ(reply->meter, row.meter);
        // The message names the key it came from, which is how a screen knows its reply.
        EXPECT_EQ(ReplyKey(reply->message), QString::fromLatin1(row.key));
    }
    EXPECT_EQ(ReplyKey({WM_GATEWAY_CHANGED, 1, {}}), QString());
}

TEST(ReplyTable, NoMeterKeywordBeginsALaterKeyword)
{
    // A bad meter suffix ends the search; that is only sound while this holds.
    const auto& rules = ReplyRules();
    for (qsizetype i = 0; i < rules.size(); ++i) {
        if (rules[i].match != KeyMatch::MeterSuffix)
            continue;
        for (qsizetype j = i + 1; j < rules.size(); ++j)
            EXPECT_FALSE(QByteArray(rules[j].keyword).startsWith(rules[i].keyword))
                << rules[i].keyword << " / " << rules[j].keyword;
    }
}

TEST(ReplyTable, KeysThatMatchNoRowAreIgnored)
{
    const char* keys[] = {"",
                          "ack",
                          "ACKX",
                          "ACK1",
                          "READING",
                          "READINGX",
                          "READING1X",
                          "DEMAND-1",
                          "DEMAND+1",
                          "READING 1",
                          "READING99999999999",
                          "TEMPERATUR",
                          "GETREADING1"};
    for (const char* key : keys)
        EXPECT_FALSE(ClassifyReply({QString::fromLatin1(key), {}}).has_value()) << key;
}

TEST(ReplyTable, TemperatureSuffixIsNotRead)
{
    const auto reply = ClassifyReply({u"TEMPERATURE2"_s, {}});
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->message.id, WM_REPLY_TEMPERATURE);
    EXPECT_EQ(reply->meter, 0);
}

TEST(ReplyTable, MessageParameters)
{
    const QStringList values = {u" 1.0"_s, u"2.0 "_s};

    const auto ack = ClassifyReply({u"ACK"_s, {}});
    EXPECT_EQ(ack->message.wParam, 0);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ack->message.lParam));

    const auto ip = ClassifyReply({u"IPADDR"_s, values});
    EXPECT_EQ(std::get<QString>(ip->message.lParam), u" 1.0\r\n2.0 \r\n"_s);

    const auto type = ClassifyReply({u"TXHTYPE3"_s, values});
    EXPECT_EQ(type->message.wParam, 3);
    EXPECT_EQ(std::get<QString>(type->message.lParam), u" 1.0\r\n2.0 \r\n"_s);

    const auto sat = ClassifyReply({u"SATHF2"_s, values});
    EXPECT_EQ(sat->message.wParam, 2);
    EXPECT_EQ(std::get<QString>(sat->message.lParam), u"1.0\r\n2.0"_s);

    const auto comm = ClassifyReply({u"COMMTXH2"_s, {u" 0 "_s}});
    EXPECT_EQ(comm->message.wParam, 0);
    EXPECT_EQ(std::get<QString>(comm->message.lParam), u"2:0"_s);

    const TProtocolData reading{u"READING12"_s, {u"1"_s, u"03/14/2011 17:59:30,1234.5"_s}};
    const auto item = ClassifyReply(reading);
    EXPECT_EQ(item->message.wParam, 0);
    EXPECT_EQ(item->meter, 12);
    EXPECT_EQ(std::get<TProtocolData>(item->message.lParam), reading);
}

} // namespace
} // namespace korvex
