#pragma once
#include "core/store/SecondsPages.h"
#include "core/views/SlotGrid.h"
#include <QDateTime>
#include <QList>
#include <QStringList>

namespace korvex {

// A seconds page on a grid of its samples' times. The slots lie one sample interval
// apart (the most common step between the samples, at least 1 s), on multiples of it
// counted from midnight, and each sample goes to the slot nearest its time: a missed
// sample leaves its slot empty instead of shifting the others, and the padding the store
// adds to a short page is no slot of its own. A page of fewer than 60 samples still
// shows 60 slots: the empty ones after its last sample (a page after its bound) or
// before its first (a page before it). The clock labels ("07:42:00") stand on the slots
// whose time is a multiple of a round span (1, 2, 5, 10, 15, 30 s, 1, 2, 5, 10, 15,
// 30 min, 1 h …), at most MaxSecondsLabels of them.
class TSecondsGrid {
public:
    static constexpr int PageSlots = 60;
    static constexpr int MaxSlots = 600;
    static constexpr int MaxSecondsLabels = 6;

    // The grid of the pages read from one bound and side (the load and the generation
    // page of the total view share it).
    TSecondsGrid(const QList<TASecondData>& pages, const QDateTime& bound, TPageDirection side);

    int size() const { return m_count; }
    int step() const { return m_step; } // seconds from one slot to the next
    QDateTime slotTime(int slot) const;
    QStringList times() const;
    // The page's samples in their slots; a sample whose time is not one, or that falls
    // off the grid, has none. Of two in one slot the later wins.
    TSlotRows place(const TASecondData& page) const;
    // Slots from one label to the next, and the first labelled slot.
    int labelEvery() const { return m_labelEvery; }
    int firstLabel() const;
    // "hh:mm:ss" on the labelled slots, empty on the others.
    QStringList labels() const;

private:
    int slotOf(const QDateTime& t) const;

    QDateTime m_midnight;     // of the first slot's day: slot numbers count from it
    qint64 m_firstNumber = 0; // the first slot's time is m_midnight + m_firstNumber × m_step
    int m_step = 1;
    int m_count = PageSlots;
    int m_labelEvery = 1;
};

} // namespace korvex
