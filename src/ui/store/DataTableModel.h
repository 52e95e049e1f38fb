#pragma once
#include "core/export/DataTable.h"
#include <QAbstractTableModel>

namespace korvex {

// The data screen's grid over the table it shows: the captions as the header, the
// cell texts of TDataTable::text. The exports write the same table.
class DataTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setTable(TDataTable table);
    const TDataTable& table() const { return m_table; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TDataTable m_table;
};

} // namespace korvex
