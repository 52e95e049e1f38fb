#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace korvex {

// One row of a gateway's appliance list (the table Electricity). The table has no
// key of its own; a row is known by its SQLite rowid.
struct TAppliance {
    qint64 RowId = 0; // 0: not stored yet
    QString Appliance;
    std::optional<double> Consumption; // nothing: an empty cell
    std::optional<double> Power;
};

// Every row of the gateway's list, in rowid order; the database file is created from
// the template first when it does not exist. Throws StoreError or SQLite::Exception
// (a file or a table that cannot be read).
QList<TAppliance> ReadAppliances(const QString& gatewayId);
// Stores a new row and returns its rowid.
qint64 InsertAppliance(const QString& gatewayId, const TAppliance& row);
// Replaces the values of the stored row row.RowId; false when no such row is stored.
bool UpdateAppliance(const QString& gatewayId, const TAppliance& row);
// False when no such row is stored.
bool DeleteAppliance(const QString& gatewayId, qint64 rowId);

} // namespace korvex
