#pragma once
#include "core/store/CollectData.h"
#include "core/store/StoreTables.h"
#include <QDateTime>
#include <QStringList>
#include <optional>

namespace korvex {

// The slots of a chart window: each slot's time and its row, if one fell there.
struct TSlotRows {
    QStringList Times;
    QList<std::optional<TCollectData>> Rows;
    // Whether any row fell in the window.
    bool anyRow() const;
};

// The fixed slots of a chart window and the rows that fall in them. A row goes to the
// slot of its own time (its time cut to the table's period), never to the slot of its
// position in the result, so a repeated or missing row cannot shift the others; a row
// outside the window, or whose time is not one (StoredTime), has no slot. Of two rows
// for one slot the later wins.
class TSlotGrid {
public:
    // The store's empty grid of the window (its slots' times) and the table its rows come from.
    TSlotGrid(const QList<TCollectData>& emptyGrid, TStoreTable table);

    int size() const { return static_cast<int>(m_times.size()); }
    const QStringList& times() const { return m_times; }
    TStoreTable table() const { return m_table; }
    QDateTime first() const;
    QDateTime last() const;
    // The slot of a stored time, or -1.
    int slotOf(const QString& collectTime) const;
    TSlotRows place(const QList<TCollectData>& rows) const;

private:
    QStringList m_times;
    TStoreTable m_table;
};

// The rows of a window from the store, placed: the sums by type per time (minutes,
// hours, days, months), or the meter's rows (all-meter totals for an empty meter).
TSlotRows TypedSumsIn(const TSlotGrid& grid, const QString& gatewayId, qint32 type);
TSlotRows RowsIn(const TSlotGrid& grid, const QString& gatewayId, const QString& meter);

// The windows of the chart screens around an anchor time t.
// The 24 hours of the day before t's day, then the 24 of t's day.
TSlotGrid TwoDayGrid(const QDateTime& t);
// Hours 00–11 or 12–23 of t's day, whichever holds t.
TSlotGrid HalfDayGrid(const QDateTime& t);
// The 60 minutes of t's hour.
TSlotGrid HourGrid(const QDateTime& t);
// The days of t's month.
TSlotGrid MonthGrid(const QDateTime& t);
// The 12 months of t's year.
TSlotGrid YearGrid(const QDateTime& t);

} // namespace korvex
