#include "SettingsScreenSupport.h"
#include "ui/settings/TfrmAccount.h"
#include <QCheckBox>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

class AccountSettings : public SettingsScreenTest {
protected:
    AccountSettings()
    {
        Environment.UserName = u"Ann"_s;
        Environment.Email = u"ann@example.com"_s;
        Environment.CollectInterval = 3;
        WriteSystemBasic(u"Account"_s, u"month7"_s, u"12.5"_s);
    }
    TfrmAccount* open() { return SettingsScreenTest::open(new TfrmAccount(context)); }
    QCheckBox* sendToEmail() const { return control<QCheckBox>(u"chkSendDataToEmail"_s); }
};

TEST_F(AccountSettings, ShowsTheAccountOfMemoryAndTheMonthsOfTheFile)
{
    open();
    EXPECT_EQ(edit(u"edtUsername"_s)->text(), u"Ann"_s);
    EXPECT_EQ(edit(u"edtEmail"_s)->text(), u"ann@example.com"_s);
    EXPECT_FALSE(sendToEmail()->isChecked());
    EXPECT_EQ(edit(u"edtInterval"_s)->text(), u"3"_s);
    EXPECT_EQ(edit(u"edtMonth7"_s)->text(), u"12.5"_s);
    EXPECT_EQ(edit(u"edtMonth1"_s)->text(), u"0"_s);
}

TEST_F(AccountSettings, TheFirstBadValueIsClearedTakesTheFocusAndNothingIsWritten)
{
    open();
    const QByteArray file = systemBasic();
    const TEnvironment memory = Environment;
    const struct {
        const char* what;
        const char16_t* field;
        const char16_t* text;
        QString message;
    } cases[] = {
        {"an address the rule refuses", u"edtEmail", u"ann@abc", u"Email: 'ann@abc' is not a valid e-mail address"_s},
        {"no address at all", u"edtEmail", u"", u"Email: an address is needed"_s},
        {"an interval that is no integer", u"edtInterval", u"2.5",
         u"Collect data interval: '2.5' is not a valid integer value"_s},
        // At 0 the collection would start a run at every tick.
        {"an interval of no minutes", u"edtInterval", u"0", u"Collect data interval: '0' is less than 1"_s},
        {"a negative interval", u"edtInterval", u"-5", u"Collect data interval: '-5' is less than 1"_s},
        {"a month that is no number", u"edtMonth7", u"a lot", u"July: 'a lot' is not a valid floating point value"_s},
        {"the last month", u"edtMonth12", u"1,5", u"Dec: '1,5' is not a valid floating point value"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window.switchTo(ScreenId::Account);
        setText(u"edtUsername"_s, u"Bob"_s);
        sendToEmail()->setChecked(true);
        const QString field = QString::fromUtf16(c.field);
        setText(field, QString::fromUtf16(c.text));
        press(u"btnApply"_s);
        EXPECT_EQ(messages.take(), QStringList{c.message});
        EXPECT_TRUE(edit(field)->text().isEmpty());
        EXPECT_TRUE(focused(field));
        EXPECT_EQ(edit(u"edtUsername"_s)->text(), u"Bob"_s); // everything else stays
        EXPECT_EQ(systemBasic(), file);
        EXPECT_EQ(Environment.UserName, memory.UserName);
        EXPECT_EQ(Environment.SendToEmail, memory.SendToEmail);
        EXPECT_EQ(Environment.CollectInterval, memory.CollectInterval);
        EXPECT_EQ(savedNote(), QString());
    }

    // With a bad address and a bad interval only the address is reported and cleared.
    window.switchTo(ScreenId::Account);
    setText(u"edtEmail"_s, u"ann@example..com"_s);
    setText(u"edtInterval"_s, u"often"_s);
    press(u"btnApply"_s);
    EXPECT_EQ(messages.take(), QStringList{u"Email: 'ann@example..com' is not a valid e-mail address"_s});
    EXPECT_EQ(edit(u"edtInterval"_s)->text(), u"often"_s);
    EXPECT_EQ(systemBasic(), file);
}

TEST_F(AccountSettings, ApplyWritesTheAccountKeysAndMemoryFollows)
{
    open();
    const auto before = systemBasicKeys();
    setText(u"edtUsername"_s, u"Bob"_s);
    setText(u"edtEmail"_s, u"bob.smith@mail.example.com"_s);
    sendToEmail()->setChecked(true);
    setText(u"edtInterval"_s, u"5"_s);
    setText(u"edtMonth1"_s, u"310.5"_s);
    setText(u"edtMonth12"_s, u"42"_s);
    press(u"btnApply"_s);
    EXPECT_EQ(savedNote(), u"Saved"_s);

    EXPECT_EQ(ChangedKeys(before, systemBasicKeys()),
              (QStringList{u"account/collectdatainterval=5"_s, u"account/email=bob.smith@mail.example.com"_s,
                           u"account/month1=310.5"_s, u"account/month12=42"_s, u"account/sendtoemail=-1"_s,
                           u"account/username=Bob"_s}));
    EXPECT_EQ(Environment.UserName, u"Bob"_s);
    EXPECT_EQ(Environment.Email, u"bob.smith@mail.example.com"_s);
    EXPECT_TRUE(Environment.SendToEmail);
    EXPECT_EQ(Environment.CollectInterval, 5); // the collection's next tick counts to 5 minutes

    // What start-up reads back.
    Environment = TEnvironment{};
    LoadEnvironment();
    EXPECT_EQ(Environment.Email, u"bob.smith@mail.example.com"_s);
    EXPECT_TRUE(Environment.SendToEmail);
    EXPECT_EQ(Environment.CollectInterval, 5);
}

// The send flag in the form the Windows program writes and reads, "-1" and "0"; what
// earlier versions wrote, "true" and "false", still reads.
TEST_F(AccountSettings, TheSendFlagIsStoredAsTheWindowsProgramKeepsIt)
{
    open();
    for (const bool checked : {true, false}) {
        sendToEmail()->setChecked(checked);
        press(u"btnApply"_s);
        EXPECT_EQ(ReadSystemBasic(u"Account"_s, u"SendToEmail"_s, QString()), checked ? u"-1" : u"0");
    }
    const std::pair<const char16_t*, bool> stored[] = {
        {u"-1", true}, {u"0", false}, {u"1", true}, {u"true", true}, {u"False", false}};
    for (const auto& [text, checked] : stored) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        WriteSystemBasic(u"Account"_s, u"SendToEMail"_s, QString::fromUtf16(text));
        LoadEnvironment();
        window.switchTo(ScreenId::Account);
        EXPECT_EQ(sendToEmail()->isChecked(), checked);
    }
}

// Memory holds what the file gives back: a text without the blanks around it, a
// number as written.
TEST_F(AccountSettings, MemoryHoldsTheValuesAsTheFileKeepsThem)
{
    open();
    setText(u"edtUsername"_s, u"  Bob  "_s);
    setText(u"edtInterval"_s, u" 7 "_s);
    press(u"btnApply"_s);
    EXPECT_EQ(settings::UserName().read(), u"Bob"_s);
    EXPECT_EQ(Environment.UserName, u"Bob"_s);
    EXPECT_EQ(Environment.CollectInterval, 7);
    const TEnvironment saved = Environment;
    LoadEnvironment();
    EXPECT_EQ(Environment.UserName, saved.UserName);
    EXPECT_EQ(Environment.Email, saved.Email);
    EXPECT_EQ(Environment.SendToEmail, saved.SendToEmail);
    EXPECT_EQ(Environment.CollectInterval, saved.CollectInterval);
}

} // namespace
} // namespace korvex::test
