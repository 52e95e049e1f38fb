#include "SettingsScreenSupport.h"
#include "core/common/Errors.h"
#include "core/common/SettingKeys.h"
#include "ui/kit/Dialogs.h"
#include "ui/kit/FieldChecks.h"
#include "ui/kit/FormSave.h"
#include <QColorDialog>
#include <QInputDialog>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

class FormKit : public ScreenTest {
protected:
    FormKit()
    {
        form.resize(300, 200);
        for (int i = 0; i < 3; ++i) {
            fields[i] = new QLineEdit(u"value %1"_s.arg(i), &form);
            fields[i]->setGeometry(10, 10 + 40 * i, 200, 26);
        }
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    QWidget form;
    std::array<QLineEdit*, 3> fields{};
};

TEST_F(FormKit, TheFirstFailingCheckReportsClearsAndFocusesItsFieldAndTheRestDoNotRun)
{
    const struct {
        int failing; // -1: none
        FieldChecks::FailedField failed;
    } cases[] = {{0, FieldChecks::ClearField}, {1, FieldChecks::KeepField}, {2, FieldChecks::ClearField}, {-1, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        for (int i = 0; i < 3; ++i)
            fields[i]->setText(u"value %1"_s.arg(i));
        QList<int> ran;
        QList<QWidget*> revealed;
        FieldChecks checks(messages);
        checks.reveal([&](QWidget* field) {
            EXPECT_TRUE(messages.shown.isEmpty()); // in view before its message
            revealed << field;
        });
        for (int i = 0; i < 3; ++i)
            checks.check(
                fields[i],
                [&, i] {
                    ran << i;
                    return i != c.failing;
                },
                u"field %1 is wrong"_s.arg(i), c.failed);
        if (c.failing < 0) {
            EXPECT_TRUE(checks.passed());
            EXPECT_TRUE(revealed.isEmpty());
            EXPECT_EQ(ran, (QList<int>{0, 1, 2}));
            continue;
        }
        EXPECT_FALSE(checks.passed());
        EXPECT_EQ(ran.size(), c.failing + 1);
        EXPECT_EQ(revealed, QList<QWidget*>{fields[c.failing]});
        EXPECT_EQ(messages.take(), QStringList{u"field %1 is wrong"_s.arg(c.failing)});
        EXPECT_EQ(fields[c.failing]->text().isEmpty(), c.failed == FieldChecks::ClearField);
        EXPECT_TRUE(fields[c.failing]->hasFocus());
        for (int i = 0; i < 3; ++i) {
            if (i != c.failing) {
                EXPECT_EQ(fields[i]->text(), u"value %1"_s.arg(i));
            }
        }
    }
}

TEST_F(FormKit, NumberChecksParseWhatTheyPassAndRefuseTheRest)
{
    const struct {
        const char16_t* text;
        int minimum;
        bool integerPasses;
        bool decimalPasses;
    } cases[] = {
        {u"5", 1, true, true},   {u" 7 ", 1, true, true},   {u"0", 1, false, true}, {u"2.5", 1, false, true},
        {u"-3", -5, true, true}, {u"1,5", 1, false, false}, {u"", 1, false, false}, {u"x", 1, false, false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        int whole = -99;
        double number = -99;
        EXPECT_EQ(
            FieldChecks(messages).integer(fields[0], text, whole, u"no"_s, FieldChecks::KeepField, c.minimum).passed(),
            c.integerPasses);
        EXPECT_EQ(FieldChecks(messages).decimal(fields[0], text, number, u"no"_s).passed(), c.decimalPasses);
        if (c.integerPasses) {
            EXPECT_EQ(whole, text.trimmed().toInt());
        }
        if (c.decimalPasses) {
            EXPECT_EQ(number, text.trimmed().toDouble());
        }
        messages.take();
    }
}

TEST_F(FormKit, MemoryTakesTheValuesOnlyOnceTheFileHoldsThem)
{
    QStringList applied;
    FormSave()
        .set(settings::CurrencyUnit(), u"RMB"_s)
        .set(settings::CO2Conversion(), 0.6)
        .then([&] {
            // The file already holds both.
            applied << settings::CurrencyUnit().read() << FormatDecimal(settings::CO2Conversion().read());
        })
        .save();
    EXPECT_EQ(applied, (QStringList{u"RMB"_s, u"0.6"_s}));

    const QString path = SystemBasicIniPath();
    const auto permissions = QFile::permissions(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray file = home.read(u"inifiles/SystemBasic.ini"_s);
    bool ran = false;
    QString memory = u"as before"_s;
    EXPECT_THROW(FormSave()
                     .set(settings::CurrencyUnit(), u"USD"_s)
                     .keep(settings::UserName(), u" Bob "_s, memory)
                     .then([&] { ran = true; })
                     .save(),
                 SettingsError);
    QFile::setPermissions(path, permissions);
    EXPECT_FALSE(ran);
    EXPECT_EQ(memory, u"as before"_s);
    EXPECT_EQ(home.read(u"inifiles/SystemBasic.ini"_s), file);
}

// The program's dialogs, answered the way a user would.
template <typename Dialog>
void Answer(std::function<void(Dialog&)> answer)
{
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

TEST_F(FormKit, TheProgramsDialogsGiveWhatWasChosenOrNothingWhenCancelled)
{
    DialogColorChooser colors;
    Answer<QColorDialog>([](QColorDialog& d) {
        EXPECT_EQ(d.currentColor(), QColor(0, 255, 0));
        d.setCurrentColor(QColor(12, 34, 56));
        d.accept();
    });
    EXPECT_EQ(colors.chooseColor(QColor(0, 255, 0)), QColor(12, 34, 56));
    Answer<QColorDialog>([](QColorDialog& d) { d.reject(); });
    EXPECT_EQ(colors.chooseColor(QColor(0, 255, 0)), std::nullopt);

    DialogTextPrompt prompt;
    Answer<QInputDialog>([](QInputDialog& d) {
        EXPECT_EQ(d.labelText(), u"Please input gateway ID:"_s);
        d.setTextValue(u"00000007"_s);
        d.accept();
    });
    EXPECT_EQ(prompt.askText(u"Gateway ID"_s, u"Please input gateway ID:"_s, QString()), u"00000007"_s);
    Answer<QInputDialog>([](QInputDialog& d) { d.reject(); });
    EXPECT_EQ(prompt.askText(u"Gateway ID"_s, u"Please input gateway ID:"_s, u"1"_s), std::nullopt);
}

} // namespace
} // namespace korvex::test
