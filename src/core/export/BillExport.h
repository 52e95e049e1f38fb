#pragma once
#include "core/export/DataTable.h"
#include "core/store/Bill.h"
#include <QByteArray>

namespace korvex {

// The bill as CSV: a header "line,quantity,unit,unit price,amount", one record per line
// (kWh to 3 decimals, days whole, unit prices to 4 decimals or 5 where they need them,
// amounts to the cent) and a last record "total" with the amount alone; records end with
// a line feed, texts as CsvField writes them.
QByteArray BillCsv(const TBill& bill);

// The bill as the grid of a table for the workbook: the line (its unit after it), the
// quantity, the unit price and the amount, then the total.
TDataTable BillTable(const TBill& bill);

// A unit price as BillCsv writes it.
QString UnitPriceText(double price);

} // namespace korvex
