#pragma once

namespace korvex {

class CollectionEngine;
class MqttPublisher;

// When SystemBasic.ini [Mqtt] Enabled is on, publishes every run of the engine that
// committed rows, and whether the gateway answered each run and keeps its link; the
// publisher is the engine's child. A bad [Mqtt] value is shown
// once (once the event loop runs) and written to the exception log; publishing then
// stays off and the collection goes on. Returns the publisher, or nullptr.
MqttPublisher* AttachPublishing(CollectionEngine& engine);

} // namespace korvex
