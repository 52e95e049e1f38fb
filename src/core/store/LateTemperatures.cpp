#include "core/store/LateTemperatures.h"
#include "core/common/Calendar.h"
#include "core/store/StoreDatabase.h"

namespace korvex {

namespace {

// The newest time of the two tables' rows matching the condition, with from ≤ CollectTime ≤ to.
QString Newest(StoreDb& db, const char* condition, const QString& gatewayId, const QString& from, const QString& to)
{
    QString newest;
    for (const TStoreTable table : {TStoreTable::SecondData, TStoreTable::MinuteData}) {
        StoreQuery q = db.query((std::string("SELECT max(CollectTime) FROM %T INDEXED BY %T_Time WHERE ZQ52G_ID = ?1"
                                             " AND CollectTime BETWEEN ?2 AND ?3 AND ")
                                 + condition)
                                    .c_str(),
                                table);
        Bind(*q, 1, gatewayId);
        Bind(*q, 2, from);
        Bind(*q, 3, to);
        if (q->executeStep() && !q->getColumn(0).isNull())
            newest = std::max(newest, TextOf(q->getColumn(0)));
    }
    return newest;
}

} // namespace

std::optional<QString> TemperaturesMissingFrom(const QString& gatewayId, const QString& bound)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    const QString to = bound.isEmpty() ? QStringLiteral("\u00FF") : bound;
    const QString newestRow = Newest(*store, "1", gatewayId, QString(), to);
    if (newestRow.size() != 19)
        return std::nullopt;
    const QString dayBack = DateTimeToText(TextToDateTime(newestRow).addDays(-1));
    const QString newestTemperature = Newest(*store, "Temperature IS NOT NULL", gatewayId, dayBack, to);
    const QString from = newestTemperature.isEmpty() ? dayBack : newestTemperature;
    const QString lacking = Newest(*store, "Temperature IS NULL", gatewayId, from, to);
    if (lacking.isEmpty() || lacking <= from)
        return std::nullopt;
    return from;
}

QList<TCollectData> RowsWithoutTemperature(const QString& gatewayId, TStoreTable table, const QString& from,
                                           const QString& to)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q = store->query("SELECT ZQ52T_ID, CollectTime FROM %T INDEXED BY %T_Time WHERE ZQ52G_ID = ?1"
                                " AND CollectTime BETWEEN ?2 AND ?3 AND Temperature IS NULL",
                                table);
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, from);
    Bind(*q, 3, to);
    QList<TCollectData> rows;
    while (q->executeStep()) {
        TCollectData row;
        row.ZQ52G_ID = gatewayId;
        row.ZQ52T_ID = TextOf(q->getColumn(0));
        row.CollectTime = TextOf(q->getColumn(1));
        rows << row;
    }
    return rows;
}

void SetTemperature(const TCollectData& row, TStoreTable table, double temperature)
{
    const std::shared_ptr<StoreDb> store = OpenStore(row.ZQ52G_ID);
    store->requireWritable();
    StoreQuery q = store->query("UPDATE %T SET Temperature = ?4 WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2"
                                " AND CollectTime = ?3",
                                table);
    BindMeterAt(*q, row.ZQ52G_ID, row.ZQ52T_ID, row.CollectTime);
    q->bind(4, temperature);
    q->exec();
}

void FillPeriodTemperatures(const QString& gatewayId, const QString& meter, const QString& from, const QString& to)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    store->requireWritable();
    const struct {
        TStoreTable table;
        const char* start; // of the period that holds the time ?5, as SQL
        const char* length;
    } levels[] = {
        {TStoreTable::HourData, "strftime('%Y-%m-%d %H:00:00', ?5)", "+1 hour"},
        {TStoreTable::DayData, "date(?5) || ' 00:00:00'", "+1 day"},
        {TStoreTable::MonthData, "strftime('%Y-%m-01 00:00:00', ?5)", "+1 month"},
        {TStoreTable::YearData, "strftime('%Y-01-01 00:00:00', ?5)", "+1 year"},
    };
    for (const auto& level : levels) {
        StoreQuery q = store->query(
            (std::string(
                 "UPDATE %T SET Temperature = (SELECT avg(m.Temperature) FROM MinuteData m"
                 " WHERE m.ZQ52G_ID = %T.ZQ52G_ID AND m.ZQ52T_ID = %T.ZQ52T_ID AND m.CollectTime >= %T.CollectTime"
                 " AND m.CollectTime < datetime(%T.CollectTime, '")
             + level.length + "')) WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND Temperature IS NULL AND CollectTime >= "
             + level.start + " AND CollectTime <= ?4")
                .c_str(),
            level.table);
        Bind(*q, 1, gatewayId);
        Bind(*q, 2, meter);
        Bind(*q, 4, to);
        Bind(*q, 5, from);
        q->exec();
    }
}

} // namespace korvex
