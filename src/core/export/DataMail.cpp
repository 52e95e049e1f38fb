#include "core/export/DataMail.h"
#include "core/common/Clock.h"
#include "core/export/WorkbookExport.h"

namespace korvex {

namespace {

// The file name and the subject stay plain ASCII: the resolution keeps its English
// name, whatever the lists say.
QString Resolution(TDataResolution resolution)
{
    constexpr const char* names[] = {"minute", "hour", "day", "week", "month", "year"};
    return QString::fromLatin1(names[static_cast<int>(resolution)]);
}

// A text for a file name and a header: letters, digits, '.', '-' and '_' stay, anything
// else (a hand-edited id) becomes '_'.
QString PlainName(const QString& text)
{
    QString plain = text;
    for (QChar& c : plain) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'.' || u == u'-'
              || u == u'_'))
            c = u'_';
    }
    return plain;
}

} // namespace

std::optional<TMailMessage> DataTableMail(const TDataTable& table)
{
    const QString gateway = PlainName(table.gatewayId);
    QStringList name{QStringLiteral("Korvex"), gateway, Resolution(table.resolution)};
    QStringList subject{QStringLiteral("gateway ") + gateway, Resolution(table.resolution)};
    if (!table.period.isEmpty()) {
        name << table.period;
        subject << table.period;
    }
    TMailMessage mail;
    mail.attachmentName = name.join(u'_') + QStringLiteral(".xlsx");
    mail.subject = QStringLiteral("Korvex energy data: ") + subject.join(QStringLiteral(", ")) + u' '
                   + Now().toString(QStringLiteral("[yyyy-MM_dd hh:mm:ss]"));
    const std::optional<QByteArray> workbook = WorkbookBytes(table, mail.attachmentName);
    if (!workbook)
        return std::nullopt;
    mail.attachment = *workbook;
    return mail;
}

} // namespace korvex
