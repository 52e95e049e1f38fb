#include "core/forward/ForwardSettings.h"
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

class ForwardSettingsTest : public ::testing::Test {
protected:
    void writeSection(const QByteArray& lines) { home.write(T("inifiles/SystemBasic.ini"), "[Forward]\n" + lines); }
    QString stored(const char* key) const
    {
        return ReadIniString(T("Forward"), T(key), QString(), SystemBasicIniPath());
    }

    TempHome home;
};

TEST_F(ForwardSettingsTest, OffByDefaultThenEachEngineGetsItsQueryAndItsKindOfToken)
{
    const ForwardSettings none = ReadForwardSettings();
    EXPECT_FALSE(none.Enabled);
    EXPECT_FALSE(none.Endpoint);
    EXPECT_TRUE(none.Problem.isEmpty());

    home.write(T("certs/ca.pem"), "a certificate");
    struct Case {
        const char* lines;
        const char* url;
        const char* peer;
        bool basic;
        int days;
        bool local;
    };
    const Case cases[] = {
        {"Url=http://127.0.0.1:8428/write\n", "http://127.0.0.1:8428/write?precision=s", "127.0.0.1:8428", false, 30,
         true},
        {"Url=http://localhost:8086/write\nDatabase=home & shop\nToken=ann:pa:ss\nOutboxDays=7\n",
         "http://localhost:8086/write?db=home%20%26%20shop&precision=s", "localhost:8086", true, 7, true},
        {"Url=https://tsdb.example.org/api/v2/write\nOrg=Ann's\nBucket=korvex\nToken=abc==\nCAFile=certs/ca.pem\n",
         "https://tsdb.example.org/api/v2/write?org=Ann%27s&bucket=korvex&precision=s", "tsdb.example.org:443", false,
         30, false},
        {"Url=https://[::1]:8181/api/v2/write\nBucket=b\n", "https://[::1]:8181/api/v2/write?bucket=b&precision=s",
         "[::1]:8181", false, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        writeSection(QByteArray("Enabled=true\n") + c.lines);
        const ForwardSettings s = ReadForwardSettings();
        ASSERT_TRUE(s.Endpoint) << s.Problem.toStdString();
        EXPECT_TRUE(s.Enabled);
        EXPECT_EQ(s.Endpoint->WriteUrl, T(c.url));
        EXPECT_EQ(s.Endpoint->Peer, T(c.peer));
        EXPECT_EQ(s.Endpoint->BasicAuth, c.basic);
        EXPECT_EQ(s.OutboxDays, c.days);
        EXPECT_EQ(s.Endpoint->Local, c.local);
    }
    EXPECT_TRUE(ReadForwardSettings().Endpoint->CaFile.isEmpty()); // the last case
    writeSection("Enabled=true\nUrl=https://tsdb.example.org/api/v2/write\nBucket=k\nCAFile=certs/ca.pem\n");
    EXPECT_EQ(ReadForwardSettings().Endpoint->CaFile, home.file(T("certs/ca.pem")));
}

TEST_F(ForwardSettingsTest, ABadValueNamesItsKeyAndLeavesTheRowsToWaitInTheOutbox)
{
    struct Case {
        const char* lines;
        const char* message;
    };
    const Case cases[] = {
        {"Url=\n", "[Forward] Url is empty: it names the engine's write endpoint"},
        {"Url=ftp://127.0.0.1/write\n",
         "[Forward] Url \"ftp://127.0.0.1/write\" is not an http:// or https:// address"},
        {"Url=http:///write\n", "is not an http:// or https:// address"},
        {"Url=http://ann:secret@127.0.0.1:8086/write\n",
         "[Forward] Url \"http://127.0.0.1:8086/write\" carries a user or password: [Forward] Token holds them"},
        // An address that cannot be read shows no user or password either.
        {"Url=http://ann:secret%zz@127.0.0.1:8086/write\n",
         "[Forward] Url \"http://…@127.0.0.1:8086/write\" is not an http:// or https:// address"},
        {"Url=http://ann:se/cret@127.0.0.1:8086/write\n",
         "[Forward] Url \"http://…@127.0.0.1:8086/write\" is not an http:// or https:// address"},
        {"Url=ann:secret@127.0.0.1:8086/write\n",
         "[Forward] Url \"…@127.0.0.1:8086/write\" is not an http:// or https:// address"},
        {"Url=http://127.0.0.1:8086/write?db=k\n", "carries a query: the database, org and bucket have keys"},
        {"Url=http://127.0.0.1:8086\n", "[Forward] Url \"http://127.0.0.1:8086\" is not a write endpoint"},
        {"Url=http://127.0.0.1:8086/write\nBucket=k\n",
         "[Forward] Bucket is set, but only an /api/v2/write endpoint takes it"},
        {"Url=http://127.0.0.1:8086/api/v2/write\n", "[Forward] Bucket is empty: /api/v2/write needs the bucket"},
        {"Url=http://127.0.0.1:8086/api/v2/write\nBucket=k\nDatabase=d\n",
         "[Forward] Database is set, but /api/v2/write takes [Forward] Org and [Forward] Bucket"},
        {"Url=http://192.168.1.20:8086/write\nToken=t0ken\n",
         "[Forward] Token would go to http://192.168.1.20:8086/write in the clear: use https"},
        {"Url=https://127.0.0.1:8086/write\nCAFile=missing.pem\n", "missing.pem\" is not a readable file"},
        {"Url=http://127.0.0.1:8086/write\nOutboxDays=0\n",
         "[Forward] OutboxDays \"0\" is not a number of days (1 to 3650)"},
        {"Url=http://127.0.0.1:8086/write\nOutboxDays=a month\n", "[Forward] OutboxDays \"a month\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        writeSection(QByteArray("Enabled=true\n") + c.lines);
        const ForwardSettings s = ReadForwardSettings();
        EXPECT_TRUE(s.Enabled);
        EXPECT_FALSE(s.Endpoint);
        EXPECT_TRUE(s.Problem.contains(T(c.message))) << s.Problem.toStdString();
        EXPECT_FALSE(s.Problem.contains(T("secret")));
    }
    writeSection("Enabled=sometimes\nUrl=http://127.0.0.1:8086/write\n");
    const ForwardSettings off = ReadForwardSettings();
    EXPECT_FALSE(off.Enabled);
    EXPECT_EQ(off.Problem, T("[Forward] Enabled \"sometimes\" is neither true nor false"));
    // Nothing else is looked at while forwarding is off.
    writeSection("Enabled=false\nUrl=ftp://x\nOutboxDays=0\n");
    EXPECT_TRUE(ReadForwardSettings().Problem.isEmpty());
}

TEST_F(ForwardSettingsTest, ATokenWrittenInPlainTextIsSealedAtTheFirstReadEvenWhileOff)
{
    writeSection("Enabled=false\nToken=s3cret-T0ken\n");
    ReadForwardSettings();
    EXPECT_TRUE(IsProtectedSecret(stored("Token")));
    EXPECT_FALSE(home.read(T("inifiles/SystemBasic.ini")).contains("s3cret-T0ken"));

    WriteSystemBasic(T("Forward"), T("Enabled"), T("true"));
    WriteSystemBasic(T("Forward"), T("Url"), T("https://127.0.0.1:8086/api/v2/write"));
    WriteSystemBasic(T("Forward"), T("Bucket"), T("korvex"));
    const ForwardSettings s = ReadForwardSettings();
    ASSERT_TRUE(s.Endpoint) << s.Problem.toStdString();
    EXPECT_EQ(s.Endpoint->Token, T("s3cret-T0ken"));
    EXPECT_FALSE(s.Endpoint->BasicAuth);

    // Sealed under another user's key: refused, not taken for no token.
    SetSecretKeyFile(home.file(T("config/another.key")));
    const ForwardSettings other = ReadForwardSettings();
    EXPECT_FALSE(other.Endpoint);
    EXPECT_TRUE(other.Problem.contains(T("[Forward] Token cannot be opened with this user's key")))
        << other.Problem.toStdString();
    EXPECT_TRUE(home.takeExceptionLog().contains(T("RevealSecret raise")));
}

} // namespace
} // namespace korvex::test
