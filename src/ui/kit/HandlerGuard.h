#pragma once
#include <QObject>
#include <QString>
#include <exception>
#include <type_traits>
#include <utility>

namespace korvex {

class MessageService;

// What ended a handler: one exception-log line "<where> raise:'<message>'" and the
// message shown. While one such message is on the screen, a further error is only
// logged, so that a handler failing on every tick cannot pile up message boxes.
void ReportHandlerError(MessageService& messages, const QString& where, const QString& message);
// The same report for a log line of another form (the last-resort catch's).
void ReportError(MessageService& messages, const QString& logLine, const QString& message);

// The message of whatever the handler raised.
QString ErrorText(const std::exception& error);

// Runs one event handler. An exception it raises never ends the program: it is
// reported as above and the program goes on. False when the handler raised.
template <typename Handler>
bool RunGuarded(MessageService& messages, const QString& where, Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const std::exception& e) {
        ReportHandlerError(messages, where, ErrorText(e));
    } catch (...) {
        ReportHandlerError(messages, where, QStringLiteral("unknown exception"));
    }
    return false;
}

// Wires a signal to a handler that runs guarded and is named `where` in the log. The
// handler takes the signal's arguments or none.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, QObject* context, MessageService& messages,
                                       QString where, Handler handler)
{
    return QObject::connect(
        sender, signal, context,
        [&messages, where = std::move(where), handler = std::move(handler)](auto&&... args) -> void {
            RunGuarded(messages, where, [&] {
                if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>)
                    handler(std::forward<decltype(args)>(args)...);
                else
                    handler();
            });
        });
}

} // namespace korvex
