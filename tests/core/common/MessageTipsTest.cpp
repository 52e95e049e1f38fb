#include "core/common/MessageTips.h"
#include "TestHome.h"
#include "core/common/MessageService.h"
#include "core/common/Settings.h"

using namespace korvex;
using korvex::test::RecordingMessages;
using korvex::test::TempHome;

namespace {

class MessageTipsTest : public ::testing::Test {
protected:
    void TearDown() override { MessageTips = TMessageTips{}; }
};

} // namespace

TEST_F(MessageTipsTest, ATranslatedTextShowsAndTheEnglishReturnsWhenRemoved)
{
    TempHome home;
    WriteIniString(QStringLiteral("messagetips"), QStringLiteral("MAINCONFIGDEVICE"),
                   QStringLiteral("Bitte zuerst das Ger\u00E4t einrichten!"), ResourceIniPath());
    LoadMessageTips();
    EXPECT_EQ(MessageTips.MainConfigDevice, QStringLiteral("Bitte zuerst das Ger\u00E4t einrichten!"));
    EXPECT_EQ(MessageTips.MainCannotConnect, u"Can't connect to the gateway!");

    home.write(QStringLiteral("inifiles/resource.ini"), "[MessageTips]\r\nMainCannotConnect=\r\n");
    LoadMessageTips();
    EXPECT_EQ(MessageTips.MainConfigDevice, u"Please configure the device first!");
    EXPECT_EQ(MessageTips.MainCannotConnect, u""); // an empty value is an empty text
}

TEST_F(MessageTipsTest, TheTwoCannotConnectTipsAreSeparateKeys)
{
    TempHome home;
    WriteIniString(QStringLiteral("MessageTips"), QStringLiteral("CommunicationCannotConnect"),
                   QStringLiteral("Keine Verbindung!"), ResourceIniPath());
    LoadMessageTips();
    EXPECT_EQ(MessageTips.CommunicationCannotConnect, u"Keine Verbindung!");
    EXPECT_EQ(MessageTips.MainCannotConnect, u"Can't connect to the gateway!");
}

TEST_F(MessageTipsTest, TheShippedFileHoldsEveryTipInEnglish)
{
    TempHome home;
    const TMessageTips english;
    MessageTips.DealDataNotExist = QStringLiteral("changed");
    LoadMessageTips();
    EXPECT_EQ(MessageTips.DealDataNotExist, english.DealDataNotExist);
    EXPECT_EQ(ReadIniSections(ResourceIniPath()).contains(QStringLiteral("EnergySavingTips")), true);
    EXPECT_EQ(IniFile::Load(ResourceIniPath()).keys(QStringLiteral("MessageTips")).size(), 29);
    for (int n = 1; n <= 10; ++n)
        EXPECT_GT(ReadResourceText(QStringLiteral("EnergySavingTips"), QStringLiteral("tip%1").arg(n), {}).size(), 20)
            << n;
}

// A text mended in the built-in English is mended in the shipped file too, and the other way.
TEST_F(MessageTipsTest, TheShippedTextsAreTheBuiltInEnglish)
{
    TempHome home;
    LoadMessageTips();
    const TMessageTips shipped = MessageTips;
    home.write(QStringLiteral("inifiles/resource.ini"), "[Menu]\r\n");
    LoadMessageTips();
    EXPECT_TRUE(MessageTips == TMessageTips{});
    EXPECT_TRUE(shipped == TMessageTips{});
    EXPECT_EQ(shipped.BasicUploadUnsuccess, u"Upload failed!");
    EXPECT_EQ(shipped.TraiffOverlap, u"Time slices overlap!");
}

TEST(MessageService, TheHeadlessDefaultWritesToStderrAndAnswersNo)
{
    testing::internal::CaptureStderr();
    ShowMessage(QStringLiteral("Uploaded successfully!"));
    const bool answer =
        Confirm(QStringLiteral("The application is collecting data. Are you sure you want to disconnect now?"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(answer);
    EXPECT_NE(err.find("Uploaded successfully!"), std::string::npos);
    EXPECT_NE(err.find("Are you sure you want to disconnect now?"), std::string::npos);
}

TEST(MessageService, AnInstalledServiceReceivesTheTexts)
{
    {
        RecordingMessages messages;
        messages.answers = {false};
        ShowMessage(QStringLiteral("a"));
        EXPECT_FALSE(Confirm(QStringLiteral("b")));
        EXPECT_TRUE(Confirm(QStringLiteral("c")));
        EXPECT_EQ(messages.take(), QStringList{QStringLiteral("a")});
        EXPECT_EQ(messages.asked, (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Confirm(QStringLiteral("back to the default")));
    testing::internal::GetCapturedStderr();
}
