#pragma once
#include "core/forward/ForwardSettings.h"
#include <QByteArray>
#include <QString>
#include <atomic>

typedef void CURL;

namespace korvex {

struct WriteResult {
    enum class Kind {
        Accepted, // the engine took the points
        Refused,  // the engine will never take these points as they are: they are dropped
        TooLarge, // the engine, or what stands in front of it, takes no request this large
        Failed,   // try again later: the engine is away, refuses the token, has no such database …
    };
    Kind kind = Kind::Failed;
    QString message; // what went wrong, for the log; empty when accepted
};

// What an exchange with the engine came to: libcurl's result code (0 when the exchange
// was made), the HTTP status and the body of the answer, libcurl's error text.
WriteResult JudgeWrite(int curlCode, long status, const QByteArray& body, const QString& curlError, bool withToken);

// Writes line protocol to the engine of the endpoint over one connection kept between
// writes: only the Url's scheme, no redirect followed, the peer verified under TLS
// (the system's authorities, or CaFile's), connect and total timeouts, an answer read
// up to 64 KiB, no verbose output; the environment's proxy only for an engine elsewhere. It blocks, so it runs on a
// thread of its own; a raised stop ends a write at once (Failed). One thread.
class EngineWriter {
public:
    explicit EngineWriter(const ForwardEndpoint& endpoint);
    ~EngineWriter();
    EngineWriter(const EngineWriter&) = delete;
    EngineWriter& operator=(const EngineWriter&) = delete;

    WriteResult write(const QByteArray& lines, const std::atomic_bool& stop);

private:
    ForwardEndpoint m_endpoint;
    CURL* m_curl = nullptr;
};

// Call once on the main thread before the first writer (libcurl's global set-up).
void InitEngineWrites();

} // namespace korvex
