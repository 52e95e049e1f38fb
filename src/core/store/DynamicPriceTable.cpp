#include "core/store/DynamicPriceTable.h"
#include "core/common/Calendar.h"
#include "core/common/Errors.h"
#include "core/common/RegularFile.h"
#include "core/store/StoreDatabase.h"
#include <QFileInfo>
#include <QTimeZone>

namespace korvex {

namespace {

bool HasPriceTable(StoreDb& db)
{
    StoreQuery q = db.query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'DynamicPrices'");
    return q->executeStep();
}

// The longest step a price holds for: a price that starts this long before a moment may be in force at it.
constexpr int LongestStepMinutes = 60;

} // namespace

TPriceImport StoreDynamicPrices(const QString& gatewayId, const QList<TDynamicPrice>& prices)
{
    TPriceImport stored;
    if (prices.isEmpty())
        return stored;
    const TDynamicPrices sorted(prices);
    const TDynamicPrice& first = sorted.prices().first();
    const TDynamicPrice& last = sorted.prices().last();
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreSavepoint import(*store);
    store->exec("CREATE TABLE IF NOT EXISTS DynamicPrices (ZQ52G_ID TEXT NOT NULL, StartTime TEXT NOT NULL,"
                " Minutes INTEGER NOT NULL, Price REAL NOT NULL, PRIMARY KEY (ZQ52G_ID, StartTime)) WITHOUT ROWID");
    StoreQuery clear =
        store->query("DELETE FROM DynamicPrices WHERE ZQ52G_ID = ?1 AND StartTime >= ?2 AND StartTime < ?3");
    Bind(*clear, 1, gatewayId);
    Bind(*clear, 2, DateTimeToText(first.Start));
    Bind(*clear, 3, DateTimeToText(last.Start.addSecs(qint64(last.Minutes) * 60)));
    clear->exec();
    StoreQuery insert = store->query("INSERT OR REPLACE INTO DynamicPrices VALUES (?1, ?2, ?3, ?4)");
    for (const TDynamicPrice& p : sorted.prices()) {
        insert->reset();
        Bind(*insert, 1, gatewayId);
        Bind(*insert, 2, DateTimeToText(p.Start));
        insert->bind(3, p.Minutes);
        insert->bind(4, p.Price);
        insert->exec();
    }
    import.release();
    stored.Prices = int(sorted.prices().size());
    stored.First = first.Start;
    stored.Last = last.Start;
    stored.Minutes = last.Minutes;
    return stored;
}

TPriceImport ImportDynamicPriceFile(const QString& gatewayId, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    QList<TDynamicPrice> prices;
    try {
        const std::optional<QByteArray> bytes = ReadRegularFile(path, MaxDynamicPriceFileSize);
        if (!bytes)
            throw ConversionError(QStringLiteral("there is no such file"));
        prices = ParseDynamicPriceFile(*bytes, QTimeZone::systemTimeZone());
    } catch (const FileReadError& e) {
        throw ConversionError(name + QStringLiteral(": ") + e.cause());
    } catch (const ConversionError& e) {
        throw ConversionError(name + QStringLiteral(": ") + e.message());
    }
    return StoreDynamicPrices(gatewayId, prices);
}

TDynamicPrices ReadDynamicPrices(const QString& gatewayId, const QDateTime& from, const QDateTime& to)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    if (!HasPriceTable(*store))
        return {};
    StoreQuery q = store->query("SELECT StartTime, Minutes, Price FROM DynamicPrices"
                                " WHERE ZQ52G_ID = ?1 AND StartTime > ?2 AND StartTime <= ?3 ORDER BY StartTime");
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, DateTimeToText(from.addSecs(-qint64(LongestStepMinutes) * 60)));
    Bind(*q, 3, DateTimeToText(to));
    QList<TDynamicPrice> prices;
    while (q->executeStep())
        prices << TDynamicPrice{TextToDateTime(TextOf(q->getColumn(0))), q->getColumn(1).getInt(),
                                q->getColumn(2).getDouble()};
    return TDynamicPrices(std::move(prices));
}

TPriceImport StoredDynamicPrices(const QString& gatewayId)
{
    TPriceImport held;
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    if (!HasPriceTable(*store))
        return held;
    StoreQuery q =
        store->query("SELECT count(*), min(StartTime), max(StartTime) FROM DynamicPrices WHERE ZQ52G_ID = ?1");
    Bind(*q, 1, gatewayId);
    if (!q->executeStep() || q->getColumn(0).getInt() == 0)
        return held;
    held.Prices = q->getColumn(0).getInt();
    held.First = TextToDateTime(TextOf(q->getColumn(1)));
    held.Last = TextToDateTime(TextOf(q->getColumn(2)));
    StoreQuery step = store->query("SELECT Minutes FROM DynamicPrices WHERE ZQ52G_ID = ?1 AND StartTime = ?2");
    Bind(*step, 1, gatewayId);
    Bind(*step, 2, DateTimeToText(held.Last));
    if (step->executeStep())
        held.Minutes = step->getColumn(0).getInt();
    return held;
}

} // namespace korvex
