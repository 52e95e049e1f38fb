#pragma once
#include <QDateTime>
#include <functional>

namespace korvex {

class CollectionEngine;
class ColorChooser;
class MessageService;
class ScreenNavigator;
class TcpCommunication;
class TextPrompt;

// What every screen is given at construction: the gateway connection, the collection
// engine, the clock, where its messages go, the dialogs a test cannot click (a text
// prompt, the colour chooser) and the window it navigates. The shell hands the
// program's own; a test hands fakes.
struct ScreenContext {
    TcpCommunication& link;
    CollectionEngine& engine;
    std::function<QDateTime()> now;
    MessageService& messages;
    TextPrompt& prompt;
    ColorChooser& colors;
    ScreenNavigator& navigator;
};

} // namespace korvex
