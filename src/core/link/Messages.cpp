#include "core/link/Messages.h"
#include <QMetaEnum>
#include <QMetaObject>

namespace korvex {

QString MessageName(int id)
{
    return QString::fromLatin1(QMetaEnum::fromType<MessageId>().valueToKey(id));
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
