#pragma once
#include "core/link/Messages.h"
#include "core/link/Protocol.h"
#include <QList>
#include <optional>

namespace korvex {

enum class KeyMatch { WholeKey, MeterSuffix, Prefix };
enum class ReplyReceiver { Configuration, Collection }; // rows 1–27, rows 28–36
enum class WParamKind { Zero, MeterNumber };
enum class LParamKind { None, Text, TrimmedText, MeterStatus, Item };

// One row of the reply table.
struct ReplyRule {
    int row; // 1-based, in test order
    const char* keyword;
    KeyMatch match;
    int messageId;
    ReplyReceiver receiver;
    WParamKind wParam;
    LParamKind lParam;
};

// The table, in test order.
const QList<ReplyRule>& ReplyRules();

// A reply item matched to its row, with the message it becomes.
struct ClassifiedReply {
    const ReplyRule* rule = nullptr;
    int meter = 0; // the key's meter number, 0 for whole-key and prefix matches
    Message message;
};

// The first row whose keyword matches the key (case-sensitive, from the first
// character); nothing for an unknown key or a meter suffix that is not a decimal number.
std::optional<ClassifiedReply> ClassifyReply(const TProtocolData& item);

// The key of the reply item a message was made from ("TXHTYPE2", "COMMTXH3", "URL");
// empty for a message that is no reply.
QString ReplyKey(const Message& message);

} // namespace korvex
