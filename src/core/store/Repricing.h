#pragma once
#include "core/common/TariffTypes.h"
#include <QDate>
#include <QString>

namespace korvex {

// Prices the gateway's stored rows again with the tariff passed in: every minute, hour,
// day, month and year row whose period ends after from begins (so the month and year
// that hold from too, whose costs add up their days), finest first, so that each coarser
// row is priced on its finer rows' new costs; a row the store rolled up adds up its finer
// rows' costs as its roll-up does, a gateway's reading is priced as when it was stored
// (PriceRows). The week rows of those days follow. One transaction: a failure changes
// nothing. Rows before from are not read. Gives how many rows' costs changed (the week
// rows not counted). This is the only way a stored cost changes after it was stored.
int RepriceFrom(const TTariff& tariff, const QString& gatewayId, const QDate& from);

} // namespace korvex
