#include "core/forward/EngineWrite.h"
#include <curl/curl.h>
#include <gtest/gtest.h>

namespace korvex {
namespace {

using Kind = WriteResult::Kind;

TEST(EngineWriteTest, AnAnswerSaysWhetherThePointsAreTakenDroppedOrToBeSentAgain)
{
    struct Case {
        int code;
        long status;
        QByteArray body;
        const char* curlError;
        bool withToken;
        Kind kind;
        const char* message;
    };
    const QByteArray chatty(300, 'x');
    const Case cases[] = {
        {CURLE_OK, 204, "", "", true, Kind::Accepted, ""},
        {CURLE_PEER_FAILED_VERIFICATION, 0, "", "SSL certificate problem: self-signed certificate", false, Kind::Failed,
         "the engine's certificate is refused: SSL certificate problem: self-signed certificate"},
        {CURLE_SSL_CONNECT_ERROR, 0, "", "error:0A00010B:SSL routines::wrong version number", false, Kind::Failed,
         "no TLS session with the engine: error:0A00010B:SSL routines::wrong version number"},
        {CURLE_COULDNT_CONNECT, 0, "", "Failed to connect to 127.0.0.1 port 9: Connection refused", false, Kind::Failed,
         "cannot reach the engine: Failed to connect to 127.0.0.1 port 9: Connection refused"},
        {CURLE_OK, 401, R"({"error":"authorization failed"})", "", true, Kind::Failed,
         "the engine refuses the token (HTTP 401: authorization failed)"},
        {CURLE_OK, 401, "Unauthorized\n", "", false, Kind::Failed,
         "the engine wants a token (HTTP 401: Unauthorized): [Forward] Token holds it"},
        {CURLE_OK, 404, R"({"error":"database not found: \"k\""})", "", false, Kind::Failed,
         "the engine has no such endpoint, database or bucket (HTTP 404: database not found: \"k\")"},
        {CURLE_OK, 400, R"({"code":"invalid","message":"unable to parse 'x': missing fields"})", "", false,
         Kind::Refused,
         "the engine refuses the points (HTTP 400: unable to parse 'x': missing fields); they are dropped"},
        {CURLE_OK, 422,
         R"({"code":"unprocessable entity","message":"failure writing points to database: partial write: points )"
         R"(beyond retention policy dropped=3"})",
         "", false, Kind::Refused,
         "the engine refuses the points (HTTP 422: failure writing points to database: partial write: points beyond "
         "retention policy dropped=3); they are dropped"},
        // Not the engine's judgement of the points: a TLS port asked in plain http, a proxy.
        {CURLE_OK, 400, "Client sent an HTTP request to an HTTPS server.\n", "", false, Kind::Failed,
         "the engine answers HTTP 400: Client sent an HTTP request to an HTTPS server."},
        {CURLE_OK, 413, "<html><body>413 Request Entity Too Large</body></html>", "", false, Kind::TooLarge,
         "the engine takes no request this large (HTTP 413: <html><body>413 Request Entity Too Large</body></html>)"},
        {CURLE_OK, 503, "", "", false, Kind::Failed, "the engine answers HTTP 503"},
        {CURLE_OK, 500, chatty + "\nsecond line", "", false, Kind::Failed, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.status);
        const WriteResult r = JudgeWrite(c.code, c.status, c.body, QString::fromUtf8(c.curlError), c.withToken);
        EXPECT_EQ(r.kind, c.kind);
        if (c.message) {
            EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        }
    }
    const WriteResult long_ = JudgeWrite(CURLE_OK, 500, chatty + "\nsecond line", QString(), false);
    EXPECT_EQ(long_.message,
              QStringLiteral("the engine answers HTTP 500: ") + QString(200, u'x') + QStringLiteral("…"));
}

} // namespace
} // namespace korvex
