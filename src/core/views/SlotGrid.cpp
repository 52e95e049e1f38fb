#include "core/views/SlotGrid.h"
#include "core/common/Calendar.h"
#include "core/store/GapFilling.h"
#include "core/store/PeriodQueries.h"
#include "core/views/ViewTimes.h"
#include <algorithm>

namespace korvex {

bool TSlotRows::anyRow() const
{
    return std::any_of(Rows.begin(), Rows.end(),
                       [](const std::optional<TCollectData>& row) { return row.has_value(); });
}

TSlotGrid::TSlotGrid(const QList<TCollectData>& emptyGrid, TStoreTable table) : m_table(table)
{
    m_times.reserve(emptyGrid.size());
    for (const TCollectData& slot : emptyGrid)
        m_times << slot.CollectTime;
}

QDateTime TSlotGrid::first() const
{
    return m_times.isEmpty() ? QDateTime() : TextToDateTime(m_times.first());
}

QDateTime TSlotGrid::last() const
{
    return m_times.isEmpty() ? QDateTime() : TextToDateTime(m_times.last());
}

int TSlotGrid::slotOf(const QString& collectTime) const
{
    const std::optional<QDateTime> t = StoredTime(collectTime);
    if (!t)
        return -1;
    const QString start = PeriodStartText(m_table, *t);
    // The slots are in time order, so the text order finds them.
    const auto it = std::lower_bound(m_times.begin(), m_times.end(), start);
    return it != m_times.end() && *it == start ? static_cast<int>(it - m_times.begin()) : -1;
}

TSlotRows TSlotGrid::place(const QList<TCollectData>& rows) const
{
    TSlotRows cells{m_times, QList<std::optional<TCollectData>>(size())};
    for (const TCollectData& row : rows) {
        const int slot = slotOf(row.CollectTime);
        if (slot >= 0)
            cells.Rows[slot] = row;
    }
    return cells;
}

TSlotRows TypedSumsIn(const TSlotGrid& grid, const QString& gatewayId, qint32 type)
{
    if (grid.table() == TStoreTable::MinuteData)
        return grid.place(TypedSums(gatewayId, type, grid.first()));
    return grid.place(TypedSums(grid.table(), gatewayId, type, grid.first(), grid.last()));
}

TSlotRows RowsIn(const TSlotGrid& grid, const QString& gatewayId, const QString& meter)
{
    if (grid.table() == TStoreTable::MinuteData)
        return grid.place(HourOfMinutes(gatewayId, meter, grid.first()));
    return grid.place(PeriodRows(grid.table(), gatewayId, meter, grid.first(), grid.last()));
}

TSlotGrid TwoDayGrid(const QDateTime& t)
{
    return TSlotGrid(EmptyDay(QString(), QString(), t.addDays(-1)) + EmptyDay(QString(), QString(), t),
                     TStoreTable::HourData);
}

TSlotGrid HalfDayGrid(const QDateTime& t)
{
    return TSlotGrid(EmptyHalfDay(QString(), QString(), t), TStoreTable::HourData);
}

TSlotGrid HourGrid(const QDateTime& t)
{
    return TSlotGrid(EmptyHour(QString(), QString(), t), TStoreTable::MinuteData);
}

TSlotGrid MonthGrid(const QDateTime& t)
{
    return TSlotGrid(EmptyMonth(QString(), QString(), t), TStoreTable::DayData);
}

TSlotGrid YearGrid(const QDateTime& t)
{
    return TSlotGrid(EmptyYear(QString(), QString(), t), TStoreTable::MonthData);
}

} // namespace korvex
