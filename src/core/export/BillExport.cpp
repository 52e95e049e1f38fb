#include "core/export/BillExport.h"
#include "core/export/CsvExport.h"

namespace korvex {

namespace {

QString QuantityText(const TBillLine& line)
{
    if (line.Unit == u"day")
        return QString::number(qRound64(line.Quantity));
    return QString::number(line.Quantity, 'f', line.Unit == u"amount" ? 2 : 3);
}

QString AmountText(double amount)
{
    // No "-0.00" for a credit that rounds to nothing.
    return QString::number(amount == 0.0 ? 0.0 : amount, 'f', 2);
}

} // namespace

QString UnitPriceText(double price)
{
    QString text = QString::number(price, 'f', 5);
    if (text.endsWith(u'0'))
        text.chop(1);
    return text;
}

QByteArray BillCsv(const TBill& bill)
{
    QString csv = QStringLiteral("line,quantity,unit,unit price,amount\n");
    for (const TBillLine& line : bill.Lines)
        csv += QStringList{CsvField(line.Line), QuantityText(line), CsvField(line.Unit), UnitPriceText(line.UnitPrice),
                           AmountText(line.Amount)}
                   .join(u',')
               + u'\n';
    csv += QStringLiteral("total,,,,") + AmountText(bill.Total) + u'\n';
    return csv.toUtf8();
}

TDataTable BillTable(const TBill& bill)
{
    TDataTable table;
    table.period = bill.From.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" to ")
                   + bill.To.toString(QStringLiteral("yyyy-MM-dd"));
    table.columns = {{QStringLiteral("NO."), 52},
                     {QStringLiteral("Line"), 320},
                     {QStringLiteral("Quantity"), 90},
                     {QStringLiteral("Unit price"), 90},
                     {QStringLiteral("Amount"), 90}};
    for (const TBillLine& line : bill.Lines)
        table.rows << TDataRow{line.Line + QStringLiteral(" (") + line.Unit + u')',
                               {line.Quantity, line.UnitPrice, line.Amount}};
    table.rows << TDataRow{QStringLiteral("total"), {std::nullopt, std::nullopt, bill.Total}};
    return table;
}

} // namespace korvex
