#pragma once
#include <QString>

namespace korvex {

class CollectionEngine;
class MqttPublisher;

// When SystemBasic.ini [Mqtt] Enabled is on, publishes every run of the engine that
// committed rows, and whether the gateway answered each run and keeps its link; the
// publisher is the engine's child. A bad [Mqtt] value is shown
// once (once the event loop runs) and written to the exception log; publishing then
// stays off and the collection goes on. Returns the publisher, or nullptr.
MqttPublisher* AttachPublishing(CollectionEngine& engine);

// Why the publishing [Mqtt] asks for (Enabled on, or written so that nobody can tell)
// cannot start: a bad value, a password that cannot be sealed. Empty when it can, or
// when it is off.
QString PublishingCannotStart();

} // namespace korvex
