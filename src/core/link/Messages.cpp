#include "core/link/Messages.h"
#include <QMetaObject>

using namespace Qt::Literals::StringLiterals;

namespace korvex {

QString MessageName(int id)
{
    switch (id) {
    case WM_GATEWAY_CHANGED:
        return u"WM_GATEWAY_CHANGED"_s;
    case WM_DATA_STORED:
        return u"WM_DATA_STORED"_s;
    case WM_COLLECT_BEGIN:
        return u"WM_COLLECT_BEGIN"_s;
    case WM_COLLECT_END:
        return u"WM_COLLECT_END"_s;
    case WM_REPLY_ACK:
        return u"WM_REPLY_ACK"_s;
    case WM_REPLY_NACK:
        return u"WM_REPLY_NACK"_s;
    case WM_REPLY_MASKADDR:
        return u"WM_REPLY_MASKADDR"_s;
    case WM_REPLY_IPADDR:
        return u"WM_REPLY_IPADDR"_s;
    case WM_REPLY_DHCP:
        return u"WM_REPLY_DHCP"_s;
    case WM_REPLY_NWGATEWAY:
        return u"WM_REPLY_NWGATEWAY"_s;
    case WM_REPLY_DOMAIN:
        return u"WM_REPLY_DOMAIN"_s;
    case WM_REPLY_DEVICEID:
        return u"WM_REPLY_DEVICEID"_s;
    case WM_REPLY_TXHQTTY:
        return u"WM_REPLY_TXHQTTY"_s;
    case WM_REPLY_SAMPLETXH:
        return u"WM_REPLY_SAMPLETXH"_s;
    case WM_REPLY_SAMPLETEMP:
        return u"WM_REPLY_SAMPLETEMP"_s;
    case WM_REPLY_DATE:
        return u"WM_REPLY_DATE"_s;
    case WM_REPLY_TIME:
        return u"WM_REPLY_TIME"_s;
    case WM_REPLY_TXHNUMBER:
        return u"WM_REPLY_TXHNUMBER"_s;
    case WM_REPLY_TXHTYPE:
        return u"WM_REPLY_TXHTYPE"_s;
    case WM_REPLY_URL:
        return u"WM_REPLY_URL"_s;
    case WM_REPLY_WEBINTERVAL:
        return u"WM_REPLY_WEBINTERVAL"_s;
    case WM_REPLY_USERNAME:
        return u"WM_REPLY_USERNAME"_s;
    case WM_REPLY_PASSWORD:
        return u"WM_REPLY_PASSWORD"_s;
    case WM_REPLY_SATHF:
        return u"WM_REPLY_SATHF"_s;
    case WM_REPLY_SUNHF:
        return u"WM_REPLY_SUNHF"_s;
    case WM_REPLY_LDAYTHF:
        return u"WM_REPLY_LDAYTHF"_s;
    case WM_REPLY_GOOGLE:
        return u"WM_REPLY_GOOGLE"_s;
    case WM_REPLY_GATEWAYSTATUS:
        return u"WM_REPLY_GATEWAYSTATUS"_s;
    case WM_REPLY_WEBCOMM:
        return u"WM_REPLY_WEBCOMM"_s;
    case WM_REPLY_COMMTXH:
        return u"WM_REPLY_COMMTXH"_s;
    case WM_REPLY_ERRORCODE:
        return u"WM_REPLY_ERRORCODE"_s;
    case WM_REPLY_DEMAND:
        return u"WM_REPLY_DEMAND"_s;
    case WM_REPLY_READING:
        return u"WM_REPLY_READING"_s;
    case WM_REPLY_HREADING:
        return u"WM_REPLY_HREADING"_s;
    case WM_REPLY_DREADING:
        return u"WM_REPLY_DREADING"_s;
    case WM_REPLY_MREADING:
        return u"WM_REPLY_MREADING"_s;
    case WM_REPLY_YREADING:
        return u"WM_REPLY_YREADING"_s;
    case WM_REPLY_TEMPERATURE:
        return u"WM_REPLY_TEMPERATURE"_s;
    case WM_REPLY_MINREADING:
        return u"WM_REPLY_MINREADING"_s;
    case WM_REPLY_MINDEMAND:
        return u"WM_REPLY_MINDEMAND"_s;
    }
    return QString();
}

bool SendMessage(MessageReceiver* receiver, const Message& message)
{
    return receiver && receiver->handleMessage(message);
}

void PostMessage(QObject* context, MessageReceiver* receiver, const Message& message)
{
    if (!context || !receiver)
        return;
    // The copy travels with the call, so its text or item outlives the sender's.
    // Qt drops the call when the context object is deleted before the loop runs it.
    QMetaObject::invokeMethod(
        context, [receiver, message] { receiver->handleMessage(message); }, Qt::QueuedConnection);
}

} // namespace korvex
