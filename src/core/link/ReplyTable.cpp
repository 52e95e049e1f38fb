#include "core/link/ReplyTable.h"
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace korvex {

namespace {

using enum KeyMatch;
using enum ReplyReceiver;
using enum WParamKind;
using enum LParamKind;

// A meter number: a non-empty run of decimal digits that fits an int; -1 otherwise.
int ParseMeterNumber(QStringView digits)
{
    if (digits.isEmpty())
        return -1;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
    }
    bool ok = false;
    const int meter = digits.toInt(&ok);
    return ok ? meter : -1;
}

QString JoinedValues(const QStringList& values)
{
    QString text;
    for (const QString& value : values)
        text += value + u"\r\n"_s;
    return text;
}

LParam MakeLParam(const ReplyRule& rule, const TProtocolData& item, int meter)
{
    switch (rule.lParam) {
    case None:
        return std::monostate();
    case Text:
        return JoinedValues(item.Values);
    case TrimmedText:
        return TrimBlanksAndControls(JoinedValues(item.Values));
    case MeterStatus:
        return QString(QString::number(meter) + u':' + TrimBlanksAndControls(JoinedValues(item.Values)));
    case Item:
        return item;
    }
    return std::monostate();
}

} // namespace

const QList<ReplyRule>& ReplyRules()
{
    static const QList<ReplyRule> rules = {
        {1, "ACK", WholeKey, WM_REPLY_ACK, Configuration, Zero, None},
        {2, "NACK", WholeKey, WM_REPLY_NACK, Configuration, Zero, None},
        {3, "MASKADDR", WholeKey, WM_REPLY_MASKADDR, Configuration, Zero, Text},
        {4, "IPADDR", WholeKey, WM_REPLY_IPADDR, Configuration, Zero, Text},
        {5, "NWGATEWAY", WholeKey, WM_REPLY_NWGATEWAY, Configuration, Zero, Text},
        {6, "DOMAIN", WholeKey, WM_REPLY_DOMAIN, Configuration, Zero, Text},
        {7, "DHCP", WholeKey, WM_REPLY_DHCP, Configuration, Zero, Text},
        {8, "DEVICEID", WholeKey, WM_REPLY_DEVICEID, Configuration, Zero, Text},
        {9, "TXHQTTY", WholeKey, WM_REPLY_TXHQTTY, Configuration, Zero, Text},
        {10, "SAMPLETXH", WholeKey, WM_REPLY_SAMPLETXH, Configuration, Zero, Text},
        {11, "SAMPLETEMP", WholeKey, WM_REPLY_SAMPLETEMP, Configuration, Zero, Text},
        {12, "DATE", WholeKey, WM_REPLY_DATE, Configuration, Zero, Text},
        {13, "TIME", WholeKey, WM_REPLY_TIME, Configuration, Zero, Text},
        {14, "TXHNUMBER", MeterSuffix, WM_REPLY_TXHNUMBER, Configuration, MeterNumber, Text},
        {15, "TXHTYPE", MeterSuffix, WM_REPLY_TXHTYPE, Configuration, MeterNumber, Text},
        {16, "URL", WholeKey, WM_REPLY_URL, Configuration, Zero, Text},
        {17, "WEBINTERVAL", WholeKey, WM_REPLY_WEBINTERVAL, Configuration, Zero, Text},
        {18, "USERNAME", WholeKey, WM_REPLY_USERNAME, Configuration, Zero, Text},
        {19, "PASSWORD", WholeKey, WM_REPLY_PASSWORD, Configuration, Zero, Text},
        {20, "SATHF", MeterSuffix, WM_REPLY_SATHF, Configuration, MeterNumber, TrimmedText},
        {21, "SUNHF", MeterSuffix, WM_REPLY_SUNHF, Configuration, MeterNumber, TrimmedText},
        {22, "LDAYTHF", MeterSuffix, WM_REPLY_LDAYTHF, Configuration, MeterNumber, TrimmedText},
        {23, "GOOGLE", WholeKey, WM_REPLY_GOOGLE, Configuration, Zero, Text},
        {24, "GATEWAYSTATUS", WholeKey, WM_REPLY_GATEWAYSTATUS, Configuration, Zero, Text},
        {25, "WEBCOMM", WholeKey, WM_REPLY_WEBCOMM, Configuration, Zero, Text},
        {26, "ERRORCODE", WholeKey, WM_REPLY_ERRORCODE, Configuration, Zero, Text},
        {27, "COMMTXH", MeterSuffix, WM_REPLY_COMMTXH, Configuration, Zero, MeterStatus},
        {28, "DEMAND", MeterSuffix, WM_REPLY_DEMAND, Collection, Zero, Item},
        {29, "MINDEMAND", MeterSuffix, WM_REPLY_MINDEMAND, Collection, Zero, Item},
        {30, "READING", MeterSuffix, WM_REPLY_READING, Collection, Zero, Item},
        {31, "MINREADING", MeterSuffix, WM_REPLY_MINREADING, Collection, Zero, Item},
        {32, "HREADING", MeterSuffix, WM_REPLY_HREADING, Collection, Zero, Item},
        {33, "DREADING", MeterSuffix, WM_REPLY_DREADING, Collection, Zero, Item},
        {34, "MREADING", MeterSuffix, WM_REPLY_MREADING, Collection, Zero, Item},
        {35, "YREADING", MeterSuffix, WM_REPLY_YREADING, Collection, Zero, Item},
        {36, "TEMPERATURE", Prefix, WM_REPLY_TEMPERATURE, Collection, Zero, Item},
    };
    return rules;
}

std::optional<ClassifiedReply> ClassifyReply(const TProtocolData& item)
{
    for (const ReplyRule& rule : ReplyRules()) {
        const QString keyword = QString::fromLatin1(rule.keyword);
        if (!item.Key.startsWith(keyword))
            continue;
        int meter = 0;
        if (rule.match == WholeKey && item.Key.size() != keyword.size())
            continue;
        if (rule.match == MeterSuffix) {
            meter = ParseMeterNumber(QStringView(item.Key).mid(keyword.size()));
            // No later row begins with this keyword, so a bad suffix ends the search.
            if (meter < 0)
                return std::nullopt;
        }
        ClassifiedReply reply;
        reply.rule = &rule;
        reply.meter = meter;
        reply.message.id = rule.messageId;
        reply.message.wParam = rule.wParam == MeterNumber ? meter : 0;
        reply.message.lParam = MakeLParam(rule, item, meter);
        return reply;
    }
    return std::nullopt;
}

QString ReplyKey(const Message& message)
{
    const auto& rules = ReplyRules();
    const auto rule = std::ranges::find(rules, message.id, &ReplyRule::messageId);
    if (rule == rules.end())
        return QString();
    if (const auto* item = std::get_if<TProtocolData>(&message.lParam))
        return item->Key;
    const QString keyword = QString::fromLatin1(rule->keyword);
    if (rule->wParam == MeterNumber)
        return keyword + QString::number(message.wParam);
    if (rule->lParam == MeterStatus) {
        const auto* text = std::get_if<QString>(&message.lParam);
        return text ? keyword + text->section(u':', 0, 0) : keyword;
    }
    return keyword;
}

} // namespace korvex
