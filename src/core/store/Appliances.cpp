#include "core/store/Appliances.h"
#include "core/store/StoreDatabase.h"

namespace korvex {

namespace {

// A text another program left in a number column holds no number (SQLite keeps only
// what does not read as one); it shows empty rather than as 0.
std::optional<double> NumberOf(const SQLite::Column& column)
{
    if (!column.isInteger() && !column.isFloat())
        return std::nullopt;
    return column.getDouble();
}

void BindNumber(SQLite::Statement& q, int index, const std::optional<double>& value)
{
    if (value)
        q.bind(index, *value);
    else
        q.bind(index);
}

void BindValues(SQLite::Statement& q, const TAppliance& row)
{
    if (row.Appliance.isNull())
        q.bind(1);
    else
        Bind(q, 1, row.Appliance);
    BindNumber(q, 2, row.Consumption);
    BindNumber(q, 3, row.Power);
}

} // namespace

QList<TAppliance> ReadAppliances(const QString& gatewayId)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q = store->query("SELECT rowid, appliance, consumption, power FROM Electricity ORDER BY rowid");
    QList<TAppliance> rows;
    while (q->executeStep()) {
        TAppliance row;
        row.RowId = q->getColumn(0).getInt64();
        if (!q->getColumn(1).isNull())
            row.Appliance = TextOf(q->getColumn(1));
        row.Consumption = NumberOf(q->getColumn(2));
        row.Power = NumberOf(q->getColumn(3));
        rows.append(row);
    }
    return rows;
}

qint64 InsertAppliance(const QString& gatewayId, const TAppliance& row)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    store->requireWritable();
    StoreQuery q = store->query("INSERT INTO Electricity (appliance, consumption, power) VALUES (?1, ?2, ?3)");
    BindValues(*q, row);
    q->exec();
    return store->database().getLastInsertRowid();
}

bool UpdateAppliance(const QString& gatewayId, const TAppliance& row)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    store->requireWritable();
    StoreQuery q = store->query("UPDATE Electricity SET appliance = ?1, consumption = ?2, power = ?3 WHERE rowid = ?4");
    BindValues(*q, row);
    q->bind(4, static_cast<int64_t>(row.RowId));
    return q->exec() == 1;
}

bool DeleteAppliance(const QString& gatewayId, qint64 rowId)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    store->requireWritable();
    StoreQuery q = store->query("DELETE FROM Electricity WHERE rowid = ?1");
    q->bind(1, static_cast<int64_t>(rowId));
    return q->exec() == 1;
}

} // namespace korvex
