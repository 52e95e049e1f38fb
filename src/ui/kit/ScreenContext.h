#pragma once
#include <QDateTime>
#include <functional>

namespace korvex {

class CollectionEngine;
class MessageService;
class TcpCommunication;

// What every screen is given at construction: the gateway connection, the collection
// engine, the clock and where its messages go. The shell hands the program's own;
// a test hands fakes.
struct ScreenContext {
    TcpCommunication& link;
    CollectionEngine& engine;
    std::function<QDateTime()> now;
    MessageService& messages;
};

} // namespace korvex
