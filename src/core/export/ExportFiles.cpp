#include "core/export/ExportFiles.h"
#include "core/common/AppPaths.h"
#include "core/common/Logging.h"
#include "core/common/MessageService.h"
#include "core/common/MessageTips.h"
#include <QFileInfo>

namespace korvex {

QString WorkbookPath()
{
    return AppFilePath(QStringLiteral("data/Temp.xlsx"));
}

QString CsvPath()
{
    return AppFilePath(QStringLiteral("data/Temp.csv"));
}

void ReportExportFailure(const QString& operation, const QString& path, const QString& reason)
{
    WriteExceptionLog(operation + u'(' + path + QStringLiteral(") raise:'") + reason + u'\'');
    ShowMessage(MessageTips.DealDataCreatfile + QStringLiteral(" [") + QFileInfo(path).fileName() + QStringLiteral("] ")
                + MessageTips.DealDataFailure);
}

} // namespace korvex
