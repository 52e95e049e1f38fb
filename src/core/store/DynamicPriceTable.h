#pragma once
#include "core/tariff/DynamicPrices.h"
#include <QString>

namespace korvex {

// The gateway's imported prices (table DynamicPrices, made when first needed).

// What an import stored: how many prices, the first and last start, their step.
struct TPriceImport {
    int Prices = 0;
    QDateTime First;
    QDateTime Last;
    int Minutes = 0;
};

// Stores the prices of one file in one transaction: they replace every price stored
// from the file's first start to the end of its last step (a file of the same times
// imported again replaces them, one of another step leaves none of the old ones in
// between). Nothing else changes; no stored cost is priced again.
TPriceImport StoreDynamicPrices(const QString& gatewayId, const QList<TDynamicPrice>& prices);

// Reads a file of prices (ParseDynamicPriceFile, its times in the computer's zone) and
// stores them. ConversionError "<file name>: <why>" for a file that is missing,
// unreadable, larger than MaxDynamicPriceFileSize or no file of prices; nothing is
// stored then.
TPriceImport ImportDynamicPriceFile(const QString& gatewayId, const QString& path);

// The prices that are in force at some moment from from up to to.
TDynamicPrices ReadDynamicPrices(const QString& gatewayId, const QDateTime& from, const QDateTime& to);

// What the gateway holds: the count, the first and last start and the step of the
// last price; Prices 0 when there are none.
TPriceImport StoredDynamicPrices(const QString& gatewayId);

} // namespace korvex
