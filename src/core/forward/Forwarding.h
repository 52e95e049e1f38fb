#pragma once
#include <QString>

namespace korvex {

class CollectionEngine;
class Forwarder;

// When SystemBasic.ini [Forward] Enabled is on, forwards every row the store commits
// on the engine's thread; the forwarder is the engine's child. A bad [Forward] value
// is shown once (once the event loop runs) and written to the exception log: with
// Enabled on, the rows still go to the outbox and wait there until the settings are
// mended. An outbox that cannot be used turns forwarding off, with its message.
// Returns the forwarder, or nullptr.
Forwarder* AttachForwarding(CollectionEngine& engine);

// Why the forwarding [Forward] asks for (Enabled on, or written so that nobody can
// tell) cannot start: a bad value, an outbox that cannot be used. Empty when it can,
// or when it is off.
QString ForwardingCannotStart();

} // namespace korvex
