#include "core/common/Secrets.h"
#include "TestHome.h"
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
