/*
 * Takes the unbounded newest row first and runs the bounded query only when that row is later than
 * LatestAllowed, so the usual case needs a single lookup.
 */
#include "core/collect/StoredNewest.h"
#include "core/common/Logging.h"
#include "core/store/PeriodQueries.h"

namespace korvex {

TCollectData NewestStored(CollectBuffers& b, TStoreTable table, const QString& meter)
{
    const TCollectData newest = LatestRow(table, b.GatewayId, meter);
    // Times compare as text. An empty CollectTime sorts before any bound and so passes through
    // here unchanged, without a log line.
    if (b.LatestAllowed.isEmpty() || newest.CollectTime <= b.LatestAllowed)
        return newest;
    if (!b.LaterRowsLogged.contains(int(table))) {
        b.LaterRowsLogged.insert(int(table));
        WriteExceptionLog(QString::fromLatin1(TableName(table)) + QStringLiteral(" holds a row dated ")
                          + newest.CollectTime
                          + (meter.isEmpty() ? QString() : QStringLiteral(" (meter ") + meter + u')')
                          + QStringLiteral(", later than the gateway's clock allows (") + b.LatestAllowed
                          + QStringLiteral("); rows after that are not taken as the newest"));
    }
    return LatestRowUpTo(table, b.GatewayId, meter, b.LatestAllowed);
}

} // namespace korvex
