#pragma once
#include <QString>

namespace korvex {

// The localizable texts of message boxes; the English defaults until LoadMessageTips.
struct TMessageTips {
    QString MainConfigDevice = QStringLiteral("At first,configure the device pleased!");
    QString MainCannotConnect = QStringLiteral("Can't connect to the gateway!");
    QString MainAreYouSureToDisconnect =
        QStringLiteral("Application is collecting data, are you sure to disconnect now?");
    QString AccountEmailIsIllegal = QStringLiteral("Email is illegal!");
    QString AccountInputIsIllegal = QStringLiteral("Input in is illegal!");
    QString BasicSelectTempUnit = QStringLiteral("Please select temperature unit!");
    QString BasicSelectCurrencyUnit = QStringLiteral("Please select currency unit!");
    QString BasicSelectCo2Conversion = QStringLiteral("Please select CO2 conversion!");
    QString BasicIsNotFloat = QStringLiteral("is not a float!");
    QString BasicInputSolarFeedbackFee = QStringLiteral("Please input Solar feedback fee!");
    QString BasicInputGridFeedbackFee = QStringLiteral("Please input grid feed back fee!");
    QString BasicCollectingData = QStringLiteral("System is collecting data. Please upload a minute!");
    QString BasicUploadSuccess = QStringLiteral("Upload successfully!");
    QString BasicUploadUnsuccess = QStringLiteral("Upload unsuccessfully!");
    QString BasicDownloadSuccess = QStringLiteral("Download successfully!");
    QString BasicDownloadUnsuccess = QStringLiteral("Download unsuccessfully!");
    QString TraiffOverlap = QStringLiteral("Timeslice isoverlap!");
    QString DataSendSuccess = QStringLiteral("Send successfully!");
    QString DataSendFailure = QStringLiteral("Send failure!");
    QString DataCannotConnectSmtpServer = QStringLiteral("Can't connect to smtp server!");
    QString DataInstallExcel = QStringLiteral("Please install MicroSoft Excel!");
    QString DealDataCreatfile = QStringLiteral("Create file");
    QString DealDataFailure = QStringLiteral("failure!");
    QString DealDataTheFile = QStringLiteral("The file");
    QString DealDataNotExist = QStringLiteral("is not exist!");
    QString LanSettingIPIIllegal = QStringLiteral("IP address is illegal!");
    QString WebsiteChooseActiveWeb = QStringLiteral("Download web params,please choose the active web server firstly!");
    QString CommunicationCannotConnect = QStringLiteral("Can't connect to the gateway!");
    QString CommunicationConnect = QStringLiteral("Connect to the gateway!");
};

extern TMessageTips MessageTips;

// Reads every text from resource.ini section MessageTips, the English text as default.
void LoadMessageTips();

} // namespace korvex
