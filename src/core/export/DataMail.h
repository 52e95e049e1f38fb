#pragma once
#include "core/export/DataTable.h"
#include "core/export/MailTransfer.h"
#include <optional>

namespace korvex {

// The data screen's mail of the table on screen: a workbook made of it now, whose file
// and subject name the gateway, the resolution and the period
// ("Korvex_00000002_day_2011-03.xlsx"; "Korvex energy data: gateway 00000002, day,
// 2011-03" and the present time as "[yyyy-MM_dd hh:mm:ss]"), so a mail can only carry
// what it says. Nothing, with "Creating the file [<name>] failed!" and one log line, when
// the workbook cannot be made.
std::optional<TMailMessage> DataTableMail(const TDataTable& table);

} // namespace korvex
