/*
 * Feeds a Qt view read-only from one TDataTable: setTable swaps the whole table inside a model
 * reset, after which the view asks for counts, cell texts and captions, all answered from the
 * stored table.
 */
#include "ui/store/DataTableModel.h"

namespace korvex {

void DataTableModel::setTable(TDataTable table)
{
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

int DataTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and the cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_table.rows.size());
}

int DataTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_table.columns.size());
}

namespace {

// The time reads from the left; the row numbers and the values line up on the right.
QVariant Alignment(int column)
{
    return int((column == 1 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
}

} // namespace

QVariant DataTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // Row 0 of text() is the caption row, so view row 0 reads text row 1.
    if (role == Qt::DisplayRole)
        return m_table.text(index.row() + 1, index.column());
    if (role == Qt::TextAlignmentRole)
        return Alignment(index.column());
    return {};
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_table.text(0, section);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return Alignment(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace korvex
