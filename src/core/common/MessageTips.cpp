#include "core/common/MessageTips.h"
#include "core/common/Settings.h"
#include <utility>

namespace korvex {

TMessageTips MessageTips;

void LoadMessageTips()
{
    using Field = QString TMessageTips::*;
    static const std::pair<const char16_t*, Field> fields[] = {
        {u"MainConfigDevice", &TMessageTips::MainConfigDevice},
        {u"MainCannotConnect", &TMessageTips::MainCannotConnect},
        {u"MainAreYouSureToDisconnect", &TMessageTips::MainAreYouSureToDisconnect},
        {u"AccountEmailIsIllegal", &TMessageTips::AccountEmailIsIllegal},
        {u"AccountInputIsIllegal", &TMessageTips::AccountInputIsIllegal},
        {u"BasicSelectTempUnit", &TMessageTips::BasicSelectTempUnit},
        {u"BasicSelectCurrencyUnit", &TMessageTips::BasicSelectCurrencyUnit},
        {u"BasicSelectCo2Conversion", &TMessageTips::BasicSelectCo2Conversion},
        {u"BasicIsNotFloat", &TMessageTips::BasicIsNotFloat},
        {u"BasicInputSolarFeedbackFee", &TMessageTips::BasicInputSolarFeedbackFee},
        {u"BasicInputGridFeedbackFee", &TMessageTips::BasicInputGridFeedbackFee},
        {u"BasicCollectingData", &TMessageTips::BasicCollectingData},
        {u"BasicUploadSuccess", &TMessageTips::BasicUploadSuccess},
        {u"BasicUploadUnsuccess", &TMessageTips::BasicUploadUnsuccess},
        {u"BasicDownloadSuccess", &TMessageTips::BasicDownloadSuccess},
        {u"BasicDownloadUnsuccess", &TMessageTips::BasicDownloadUnsuccess},
        {u"TraiffOverlap", &TMessageTips::TraiffOverlap},
        {u"DataSendSuccess", &TMessageTips::DataSendSuccess},
        {u"DataSendFailure", &TMessageTips::DataSendFailure},
        {u"DataCannotConnectSmtpServer", &TMessageTips::DataCannotConnectSmtpServer},
        {u"DataInstallExcel", &TMessageTips::DataInstallExcel},
        {u"DealDataCreatfile", &TMessageTips::DealDataCreatfile},
        {u"DealDataFailure", &TMessageTips::DealDataFailure},
        {u"DealDataTheFile", &TMessageTips::DealDataTheFile},
        {u"DealDataNotExist", &TMessageTips::DealDataNotExist},
        {u"LanSettingIPIIllegal", &TMessageTips::LanSettingIPIIllegal},
        {u"WebsiteChooseActiveWeb", &TMessageTips::WebsiteChooseActiveWeb},
        {u"CommunicationCannotConnect", &TMessageTips::CommunicationCannotConnect},
        {u"CommunicationConnect", &TMessageTips::CommunicationConnect},
    };
    static_assert(std::size(fields) == 29);
    const TMessageTips english;
    const QString section = QStringLiteral("MessageTips");
    for (const auto& [key, field] : fields)
        MessageTips.*field = ReadResourceText(section, QString::fromUtf16(key), english.*field);
}

} // namespace korvex
