#include "core/common/Secrets.h"
#include "TestHome.h"
#include "core/common/Errors.h"
#include "core/common/SealSecrets.h"
#include "core/common/SettingKeys.h"
#include <sys/stat.h>

using namespace korvex;
using korvex::test::TempHome;

TEST(Secrets, RoundTripThroughTheSettingsFiles)
{
    TempHome home;
    const QString secret = QStringLiteral("p\u00E4ss=w;rd");
    settings::WebsitePassword(QStringLiteral("1")).write(secret);
    settings::SmtpPassword().write(secret);
    EXPECT_EQ(settings::WebsitePassword(QStringLiteral("1")).read(), secret);
    EXPECT_EQ(settings::SmtpPassword().read(), secret);

    const QString stored = ReadNetwork(QStringLiteral("Gateway_1"), QStringLiteral("Password"), {});
    EXPECT_TRUE(IsProtectedSecret(stored));
    EXPECT_TRUE(stored.startsWith(u"enc1:"));
    EXPECT_FALSE(home.read(QStringLiteral("inifiles/Network.ini")).contains(secret.toUtf8()));
    // A fresh nonce each time: the same secret never gives the same text twice.
    EXPECT_NE(ProtectSecret(secret), ProtectSecret(secret));
}

TEST(Secrets, TheKeyFileIsTheUsersAlone)
{
    TempHome home;
    ProtectSecret(QStringLiteral("x"));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(home.file(QStringLiteral("config/secret.key"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    EXPECT_EQ(QDir(home.file(QStringLiteral("config"))).entryList(QDir::Files),
              QStringList{QStringLiteral("secret.key")});
}

TEST(Secrets, APlainValueFromAnOlderFileStillReads)
{
    TempHome home;
    home.write(QStringLiteral("inifiles/SystemBasic.ini"), "[Email]\r\nPassword=plain-old\r\n");
    EXPECT_EQ(settings::SmtpPassword().read(), u"plain-old");
    EXPECT_EQ(settings::WebsitePassword(QStringLiteral("1")).read(), u"");
    EXPECT_EQ(ProtectSecret(QString()), u"");
}

TEST(Secrets, AValueThatDoesNotOpenReadsEmptyAndLogsOnce)
{
    TempHome home;
    const QString secret = QStringLiteral("hunter2");
    const QString sealed = ProtectSecret(secret);
    QString tampered = sealed;
    const qsizetype at = tampered.size() - 4;
    tampered[at] = tampered[at] == u'A' ? u'B' : u'A';

    struct Case {
        const char* name;
        QString stored;
    };
    const Case cases[] = {
        {"tampered", tampered},
        {"cut short", sealed.left(12)},
        {"not base64", QStringLiteral("enc1:***")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RevealSecret(c.stored), u"");
        const QString logged = home.takeExceptionLog();
        EXPECT_EQ(logged.count(QStringLiteral("\r\n")), 1);
        EXPECT_FALSE(logged.contains(secret));
    }

    // Another user's key cannot open it either.
    SetSecretKeyFile(home.file(QStringLiteral("other/secret.key")));
    EXPECT_EQ(RevealSecret(sealed), u"");
    EXPECT_FALSE(home.takeExceptionLog().isEmpty());
    SetSecretKeyFile(home.file(QStringLiteral("config/secret.key")));
    EXPECT_EQ(RevealSecret(sealed), secret);
}

// As ssh with a private key: a key file that others may read opens nothing, and the
// message says how to mend it.
TEST(Secrets, AKeyFileOthersCanReadIsRefusedWithTheCommandThatMendsIt)
{
    TempHome home;
    const QString sealed = ProtectSecret(QStringLiteral("hunter2"));
    const QString key = home.file(QStringLiteral("config/secret.key"));
    const struct {
        mode_t mode;
        const char* shown; // empty: the key is used
    } cases[] = {{0644, "0644"}, {0640, "0640"}, {0604, "0604"}, {0600, ""}, {0400, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(::chmod(QFile::encodeName(key).constData(), c.mode), 0);
        if (*c.shown == '\0') {
            EXPECT_EQ(RevealSecret(sealed), u"hunter2");
            continue;
        }
        const QString expected = QStringLiteral("The key file \"%1\" can be read by others (mode %2); it is not used. "
                                                "Run: chmod 600 %1")
                                     .arg(key, QString::fromLatin1(c.shown));
        try {
            ProtectSecret(QStringLiteral("x"));
            ADD_FAILURE() << "a key others can read was used";
        } catch (const SettingsError& e) {
            EXPECT_EQ(e.message(), expected);
        }
        EXPECT_EQ(RevealSecret(sealed), QString());
        EXPECT_TRUE(home.takeExceptionLog().contains(expected));
    }
}

// The mail and website passwords written by hand are sealed at start, not only when a
// mail goes out; one that cannot be sealed still reads and is logged once.
TEST(Secrets, HandWrittenPasswordsAreSealedAtStart)
{
    TempHome home;
    home.write(QStringLiteral("inifiles/SystemBasic.ini"), "[Email]\r\nPassword=mail-secret\r\n");
    home.writeNetworkIni("[MAC-00-04-A3-00-00-01]\nGatewayID=00000001\n[Gateway_00000001]\nPassword=web-secret\n");
    SealHandWrittenSecrets();
    EXPECT_TRUE(IsProtectedSecret(*settings::SmtpPassword().storedText()));
    EXPECT_TRUE(IsProtectedSecret(*settings::WebsitePassword(QStringLiteral("00000001")).storedText()));
    EXPECT_EQ(settings::SmtpPassword().read(), u"mail-secret");
    EXPECT_EQ(settings::WebsitePassword(QStringLiteral("00000001")).read(), u"web-secret");
    EXPECT_FALSE(home.read(QStringLiteral("inifiles/SystemBasic.ini")).contains("mail-secret"));
    EXPECT_FALSE(home.read(QStringLiteral("inifiles/Network.ini")).contains("web-secret"));

    // No key can be made where a file stands in for its folder.
    home.write(QStringLiteral("inifiles/SystemBasic.ini"), "[Email]\r\nPassword=again\r\n");
    home.write(QStringLiteral("blocked"), "a file");
    SetSecretKeyFile(home.file(QStringLiteral("blocked/secret.key")));
    SealHandWrittenSecrets();
    SealHandWrittenSecrets();
    EXPECT_EQ(settings::SmtpPassword().storedText(), QStringLiteral("again"));
    EXPECT_EQ(home.takeExceptionLog().count(QStringLiteral("[Email] Password is in the clear and cannot be sealed: "
                                                           "Cannot create the folder")),
              1);
}
