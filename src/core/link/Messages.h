#pragma once
#include "core/link/Protocol.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <variant>

namespace korvex {

namespace messages {
Q_NAMESPACE

// The program's own messages, with their numbers.
enum MessageId : int {
    WM_GATEWAY_CHANGED = 0x0464,
    WM_DATA_STORED = 0x0465,
    WM_COLLECT_BEGIN = 0x04C4,
    WM_COLLECT_END = 0x04C5,
    WM_REPLY_ACK = 0x04C6,
    WM_REPLY_NACK = 0x04C7,
    WM_REPLY_MASKADDR = 0x04C8,
    WM_REPLY_IPADDR = 0x04C9,
    WM_REPLY_DHCP = 0x04CA,
    WM_REPLY_NWGATEWAY = 0x04CB,
    WM_REPLY_DOMAIN = 0x04CC,
    WM_REPLY_DEVICEID = 0x04CD,
    WM_REPLY_TXHQTTY = 0x04CE,
    WM_REPLY_SAMPLETXH = 0x04CF,
    WM_REPLY_SAMPLETEMP = 0x04D0,
    WM_REPLY_DATE = 0x04D1,
    WM_REPLY_TIME = 0x04D2,
    WM_REPLY_TXHNUMBER = 0x04D3,
    WM_REPLY_TXHTYPE = 0x04D4,
    WM_REPLY_URL = 0x04D5,
    WM_REPLY_WEBINTERVAL = 0x04D6,
    WM_REPLY_USERNAME = 0x04D7,
    WM_REPLY_PASSWORD = 0x04D8,
    WM_REPLY_SATHF = 0x04D9,
    WM_REPLY_SUNHF = 0x04DA,
    WM_REPLY_LDAYTHF = 0x04DB,
    WM_REPLY_GOOGLE = 0x04DC,
    WM_REPLY_GATEWAYSTATUS = 0x04DD,
    WM_REPLY_WEBCOMM = 0x04DE,
    WM_REPLY_COMMTXH = 0x04DF,
    WM_REPLY_ERRORCODE = 0x04E0,
    WM_REPLY_DEMAND = 0x04E1,
    WM_REPLY_READING = 0x04E2,
    WM_REPLY_HREADING = 0x04E3,
    WM_REPLY_DREADING = 0x04E4,
    WM_REPLY_MREADING = 0x04E5,
    WM_REPLY_YREADING = 0x04E6,
    WM_REPLY_TEMPERATURE = 0x04E7,
    WM_REPLY_MINREADING = 0x04E8,
    WM_REPLY_MINDEMAND = 0x04E9,
};
Q_ENUM_NS(MessageId)

} // namespace messages

using messages::MessageId;
using enum messages::MessageId;

// The name of a message ("WM_REPLY_ACK"); empty for an unknown number.
QString MessageName(int id);

// lParam: nothing, a text, or an item.
using LParam = std::variant<std::monostate, QString, TProtocolData>;

struct Message {
    int id = 0;
    qint64 wParam = 0;
    LParam lParam;
};

// Anything that takes messages. Returns false for a message it has no handler for
// (which is then ignored).
class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    virtual bool handleMessage(const Message& message) = 0;
};

// Sent: the receiver's handler runs now and the call returns after it. A null
// receiver takes nothing.
bool SendMessage(MessageReceiver* receiver, const Message& message);
// Posted: queued on the event loop; dropped when the context object is gone by then.
// The context is the QObject whose lifetime bounds the receiver (often the receiver itself).
void PostMessage(QObject* context, MessageReceiver* receiver, const Message& message);

} // namespace korvex
