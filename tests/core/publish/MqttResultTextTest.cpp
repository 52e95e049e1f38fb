#include "core/publish/MqttConnection.h"
#include <gtest/gtest.h>
#include <mosquitto.h>

namespace korvex::test {
namespace {

// A log line never says "Unknown error" where libmosquitto knows what happened: a
// broker that stopped answering (keep-alive), a name that does not resolve.
TEST(MqttResultText, SaysWhatHappenedForEveryResultOfAConnectionOrItsLoop)
{
    const QString host = QStringLiteral("broker.home.lan");
    const struct {
        int rc;
        const char* says;
    } cases[] = {
        {MOSQ_ERR_KEEPALIVE, "the broker did not answer within the keep-alive time (30 s)"},
        {MOSQ_ERR_EAI, "the host name broker.home.lan cannot be resolved"},
        {MOSQ_ERR_LOOKUP, "the host name broker.home.lan cannot be resolved"},
        {MOSQ_ERR_MALFORMED_PACKET, "the broker sent a malformed packet"},
        {MOSQ_ERR_CONN_LOST, "The connection was lost"},
        {MOSQ_ERR_PROTOCOL, "A network protocol error occurred when communicating with the broker"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MqttResultText(c.rc, host), QString::fromUtf8(c.says)) << c.rc;
    for (int rc = MOSQ_ERR_NOMEM; rc <= MOSQ_ERR_ADMINISTRATIVE_ACTION; ++rc) {
        if (rc == MOSQ_ERR_UNKNOWN || rc == MOSQ_ERR_PLUGIN_DEFER)
            continue; // neither comes from a client's connection
        EXPECT_FALSE(MqttResultText(rc, host).contains(QStringLiteral("Unknown error"))) << rc;
    }
}

} // namespace
} // namespace korvex::test
