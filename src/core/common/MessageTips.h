#pragma once
#include <QString>

namespace korvex {

// The localizable texts of message boxes; the English defaults until LoadMessageTips.
struct TMessageTips {
    QString MainConfigDevice = QStringLiteral("Please configure the device first!");
    QString MainCannotConnect = QStringLiteral("Can't connect to the gateway!");
    QString MainAreYouSureToDisconnect =
        QStringLiteral("The application is collecting data. Are you sure you want to disconnect now?");
    QString AccountEmailIsIllegal = QStringLiteral("Email is illegal!");
    QString AccountInputIsIllegal = QStringLiteral("Input is illegal!");
    QString BasicSelectTempUnit = QStringLiteral("Please select temperature unit!");
    QString BasicSelectCurrencyUnit = QStringLiteral("Please select currency unit!");
    QString BasicSelectCo2Conversion = QStringLiteral("Please select CO2 conversion!");
    QString BasicIsNotFloat = QStringLiteral("is not a float!");
    QString BasicInputSolarFeedbackFee = QStringLiteral("Please input the solar feedback fee!");
    QString BasicInputGridFeedbackFee = QStringLiteral("Please input the grid feedback fee!");
    QString BasicCollectingData = QStringLiteral("The system is collecting data. Please wait a minute!");
    QString BasicUploadSuccess = QStringLiteral("Uploaded successfully!");
    QString BasicUploadUnsuccess = QStringLiteral("Upload failed!");
    QString BasicDownloadSuccess = QStringLiteral("Downloaded successfully!");
    QString BasicDownloadUnsuccess = QStringLiteral("Download failed!");
    QString TraiffOverlap = QStringLiteral("Time slices overlap!");
    QString DataSendSuccess = QStringLiteral("Sent successfully!");
    QString DataSendFailure = QStringLiteral("Sending failed!");
    QString DataCannotConnectSmtpServer = QStringLiteral("Can't connect to the SMTP server!");
    QString DataInstallExcel = QStringLiteral("Please install Microsoft Excel!");
    QString DealDataCreatfile = QStringLiteral("Creating the file");
    QString DealDataFailure = QStringLiteral("failed!");
    QString DealDataTheFile = QStringLiteral("The file");
    QString DealDataNotExist = QStringLiteral("does not exist!");
    QString LanSettingIPIIllegal = QStringLiteral("IP address is illegal!");
    QString WebsiteChooseActiveWeb =
        QStringLiteral("To download the web parameters, please choose the active web server first!");
    QString CommunicationCannotConnect = QStringLiteral("Can't connect to the gateway!");
    QString CommunicationConnect = QStringLiteral("Connect to the gateway!");

    bool operator==(const TMessageTips&) const = default;
};

extern TMessageTips MessageTips;

// Reads every text from resource.ini section MessageTips, the English text as default.
void LoadMessageTips();

} // namespace korvex
