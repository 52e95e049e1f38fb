#include "core/publish/MqttSettings.h"
#include "TestHome.h"
#include "core/common/IniFile.h"
#include "core/common/Secrets.h"
#include "core/common/Settings.h"
#include <gtest/gtest.h>

namespace korvex::test {
namespace {

QString T(const char* text)
{
    return QString::fromUtf8(text);
}

class MqttSettingsTest : public ::testing::Test {
protected:
    void writeSection(const QByteArray& lines) { home.write(T("inifiles/SystemBasic.ini"), "[Mqtt]\n" + lines); }
    QString stored(const char* key) const { return ReadIniString(T("Mqtt"), T(key), QString(), SystemBasicIniPath()); }

    TempHome home;
};

TEST_F(MqttSettingsTest, DefaultsAreOffThenThePortFollowsTlsAndThePrefixesAreKorvexAndHomeAssistant)
{
    QString error;
    const std::optional<MqttSettings> none = ReadMqttSettings(&error);
    ASSERT_TRUE(none) << error.toStdString();
    EXPECT_FALSE(none->Enabled);

    struct Case {
        const char* lines;
        int port;
    };
    const Case cases[] = {{"Enabled=true\nHost=127.0.0.1\n", 1883},
                          {"Enabled=1\nHost=broker.home.lan\nTls=true\n", 8883},
                          {"Enabled=TRUE\nHost=::1\nTls=true\nPort=9001\n", 9001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        writeSection(c.lines);
        const std::optional<MqttSettings> s = ReadMqttSettings(&error);
        ASSERT_TRUE(s) << error.toStdString();
        EXPECT_TRUE(s->Enabled);
        EXPECT_EQ(s->Port, c.port);
        EXPECT_EQ(s->TopicPrefix, T("korvex"));
        EXPECT_TRUE(s->Discovery);
        EXPECT_EQ(s->DiscoveryPrefix, T("homeassistant"));
        EXPECT_TRUE(s->CaFile.isEmpty());
    }
}

TEST_F(MqttSettingsTest, ABadValueIsRefusedWithTheKeyAndWhatIsWrong)
{
    struct Case {
        const char* lines;
        const char* message;
    };
    const Case cases[] = {
        {"Enabled=yes\n", "[Mqtt] Enabled \"yes\" is neither true nor false"},
        {"Enabled=true\n", "[Mqtt] Host is empty"},
        {"Enabled=true\nHost=my broker\n", "[Mqtt] Host \"my broker\" is not a host name or address"},
        {"Enabled=true\nHost=a/b\n", "is not a host name or address"},
        {"Enabled=true\nHost=127.0.0.1\nPort=0\n", "[Mqtt] Port \"0\" is not a port number (1 to 65535)"},
        {"Enabled=true\nHost=127.0.0.1\nPort=65536\n", "[Mqtt] Port \"65536\" is not a port number"},
        {"Enabled=true\nHost=127.0.0.1\nPort=1883x\n", "[Mqtt] Port \"1883x\" is not a port number"},
        {"Enabled=true\nHost=127.0.0.1\nTls=maybe\n", "[Mqtt] Tls \"maybe\" is neither true nor false"},
        {"Enabled=true\nHost=127.0.0.1\nTls=true\nCaFile=certs/missing.pem\n", "certs/missing.pem\" is not a readable"},
        {"Enabled=true\nHost=127.0.0.1\nPassword=secret\n", "[Mqtt] Password is set but [Mqtt] Username is empty"},
        {"Enabled=true\nHost=127.0.0.1\nTopicPrefix=korvex/#\n", "[Mqtt] TopicPrefix \"korvex/#\" is not a topic"},
        {"Enabled=true\nHost=127.0.0.1\nTopicPrefix=/korvex\n", "[Mqtt] TopicPrefix \"/korvex\" is not a topic"},
        {"Enabled=true\nHost=127.0.0.1\nTopicPrefix=a//b\n", "[Mqtt] TopicPrefix \"a//b\" is not a topic"},
        {"Enabled=true\nHost=127.0.0.1\nTopicPrefix=$SYS\n", "[Mqtt] TopicPrefix \"$SYS\" is not a topic"},
        {"Enabled=true\nHost=127.0.0.1\nDiscovery=on\n", "[Mqtt] Discovery \"on\" is neither true nor false"},
        {"Enabled=true\nHost=127.0.0.1\nDiscoveryPrefix=home+\n", "[Mqtt] DiscoveryPrefix \"home+\" is not a topic"},
        // What the broker's library refuses in a topic or a user name: a control
        // character, a noncharacter.
        {"Enabled=true\nHost=127.0.0.1\nTopicPrefix=kor\tvex\n", "[Mqtt] TopicPrefix \"kor\tvex\" is not a topic"},
        {"Enabled=true\nHost=127.0.0.1\nDiscoveryPrefix=home\x7f"
         "assistant\n",
         "[Mqtt] DiscoveryPrefix \"home\x7f"
         "assistant\" is not a topic"},
        {"Enabled=true\nHost=127.0.0.1\nTopicPrefix=a\xef\xbf\xbf"
         "b\n",
         "[Mqtt] TopicPrefix \"a\xef\xbf\xbf"
         "b\" is not"},
        {"Enabled=true\nHost=127.0.0.1\nUsername=kor\x01vex\n",
         "[Mqtt] Username holds a character an MQTT broker does not take"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        writeSection(c.lines);
        QString error;
        EXPECT_FALSE(ReadMqttSettings(&error));
        EXPECT_TRUE(error.contains(T(c.message))) << error.toStdString();
    }
    // A topic may hold 65,535 bytes, the prefix and what Korvex adds to it.
    for (const char* key : {"TopicPrefix", "DiscoveryPrefix"}) {
        SCOPED_TRACE(key);
        writeSection("Enabled=true\nHost=127.0.0.1\n" + QByteArray(key) + '=' + QByteArray(65300, 'a') + '\n');
        QString error;
        EXPECT_FALSE(ReadMqttSettings(&error));
        EXPECT_TRUE(error.startsWith(T("[Mqtt] ") + T(key) + T(" is too long: 65300 bytes, 65235 at most")))
            << error.left(200).toStdString();
        writeSection("Enabled=true\nHost=127.0.0.1\n" + QByteArray(key) + '=' + QByteArray(65235, 'a') + '\n');
        EXPECT_TRUE(ReadMqttSettings(&error)) << error.left(200).toStdString();
    }
    // Nothing else is looked at while publishing is off; a CA file is looked for only with TLS.
    for (const char* lines : {"Enabled=false\nPort=0\nTopicPrefix=#\n",
                              "Enabled=true\nHost=127.0.0.1\nCaFile=missing.pem\nDiscovery=false\n"
                              "DiscoveryPrefix=#\n"}) {
        SCOPED_TRACE(lines);
        writeSection(lines);
        QString error;
        EXPECT_TRUE(ReadMqttSettings(&error)) << error.toStdString();
    }
}

TEST_F(MqttSettingsTest, APasswordWrittenInPlainTextIsSealedAtTheFirstReadAndStillOpens)
{
    writeSection("Enabled=true\nHost=127.0.0.1\nUsername=korvex\nPassword=s3cret-Pa55\n");
    for (int read = 1; read <= 2; ++read) {
        SCOPED_TRACE(read);
        QString error;
        const std::optional<MqttSettings> s = ReadMqttSettings(&error);
        ASSERT_TRUE(s) << error.toStdString();
        EXPECT_EQ(s->Password, T("s3cret-Pa55"));
        EXPECT_TRUE(IsProtectedSecret(stored("Password")));
        EXPECT_FALSE(home.read(T("inifiles/SystemBasic.ini")).contains("s3cret-Pa55"));
    }
    EXPECT_EQ(stored("Username"), T("korvex"));

    // Sealed under another user's key: refused, not taken as an empty password.
    SetSecretKeyFile(home.file(T("config/another.key")));
    QString error;
    EXPECT_FALSE(ReadMqttSettings(&error));
    EXPECT_TRUE(error.contains(T("[Mqtt] Password cannot be opened with this user's key"))) << error.toStdString();
    EXPECT_TRUE(home.takeExceptionLog().contains(T("RevealSecret raise")));
}

} // namespace
} // namespace korvex::test
