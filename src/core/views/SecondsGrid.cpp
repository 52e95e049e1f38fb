#include "core/views/SecondsGrid.h"
#include "core/common/Calendar.h"
#include "core/views/ViewTimes.h"
#include <algorithm>
#include <cmath>
#include <map>

namespace korvex {

namespace {

// Round spans between two clock labels, in seconds.
constexpr int LabelSpans[] = {1,   2,   5,    10,   15,   30,    60,    120,   300,
                              600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};

// Floor division, also below 0.
qint64 FloorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// The number of the multiple of step nearest to seconds.
qint64 NearestNumber(qint64 seconds, qint64 step)
{
    return FloorDiv(seconds + step / 2, step);
}

qint64 Modulo(qint64 a, qint64 b)
{
    return a - FloorDiv(a, b) * b;
}

QList<QDateTime> SampleTimes(const QList<TASecondData>& pages)
{
    QList<QDateTime> times;
    for (const TASecondData& page : pages)
        for (const TCollectData& slot : page)
            if (slot.GapMark != -1)
                if (const std::optional<QDateTime> t = StoredTime(slot.CollectTime))
                    times << *t;
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

// The most common step between neighbouring samples; the smaller of two as common.
int CommonStep(const QList<QDateTime>& times)
{
    std::map<qint64, int> counts;
    for (qsizetype i = 1; i < times.size(); ++i)
        ++counts[times[i - 1].secsTo(times[i])];
    qint64 step = 1;
    int most = 0;
    for (const auto& [gap, count] : counts) {
        if (count > most) {
            most = count;
            step = gap;
        }
    }
    return static_cast<int>(std::clamp<qint64>(step, 1, 86400));
}

int LabelEvery(int step, int count)
{
    const qint64 span = qint64(step) * count;
    for (const int seconds : LabelSpans)
        if (seconds % step == 0 && span <= qint64(seconds) * TSecondsGrid::MaxSecondsLabels)
            return seconds / step;
    // A step no round span is a multiple of: every 1, 2, 5, 10, 20, 50 … slots.
    for (int every = 1;; every *= 10)
        for (const int m : {1, 2, 5})
            if (count <= m * every * TSecondsGrid::MaxSecondsLabels)
                return m * every;
}

} // namespace

TSecondsGrid::TSecondsGrid(const QList<TASecondData>& pages, const QDateTime& bound, TPageDirection side)
{
    const QList<QDateTime> samples = SampleTimes(pages);
    const bool before = side == TPageDirection::Before;
    if (samples.isEmpty()) {
        m_midnight = QDateTime(bound.date(), QTime(0, 0), Qt::UTC);
        m_firstNumber = m_midnight.secsTo(bound) - (before ? PageSlots : 0);
    } else {
        m_midnight = QDateTime(samples.first().date(), QTime(0, 0), Qt::UTC);
        m_step = CommonStep(samples);
        for (;;) {
            const qint64 first = NearestNumber(m_midnight.secsTo(samples.first()), m_step);
            const qint64 last = NearestNumber(m_midnight.secsTo(samples.last()), m_step);
            const qint64 count = last - first + 1;
            if (count <= MaxSlots || m_step >= 86400) {
                m_count = static_cast<int>(std::max<qint64>(PageSlots, count));
                m_firstNumber = before ? last + 1 - m_count : first;
                break;
            }
            // Samples far apart on a page: a coarser grid, whose slots may hold several.
            const auto coarser = std::find_if(std::begin(LabelSpans), std::end(LabelSpans), [&](int span) {
                return span > m_step && qint64(span) * MaxSlots >= m_step * count;
            });
            m_step = coarser != std::end(LabelSpans) ? *coarser : 86400;
        }
    }
    m_labelEvery = LabelEvery(m_step, m_count);
}

QDateTime TSecondsGrid::slotTime(int slot) const
{
    return m_midnight.addSecs((m_firstNumber + slot) * m_step);
}

QStringList TSecondsGrid::times() const
{
    QStringList times;
    for (int i = 0; i < m_count; ++i)
        times << DateTimeToText(slotTime(i));
    return times;
}

int TSecondsGrid::slotOf(const QDateTime& t) const
{
    const qint64 slot = NearestNumber(m_midnight.secsTo(t), m_step) - m_firstNumber;
    return slot >= 0 && slot < m_count ? static_cast<int>(slot) : -1;
}

TSlotRows TSecondsGrid::place(const TASecondData& page) const
{
    TSlotRows cells{times(), QList<std::optional<TCollectData>>(m_count)};
    for (const TCollectData& row : page) {
        if (row.GapMark == -1)
            continue;
        const std::optional<QDateTime> t = StoredTime(row.CollectTime);
        const int slot = t ? slotOf(*t) : -1;
        if (slot >= 0)
            cells.Rows[slot] = row;
    }
    return cells;
}

int TSecondsGrid::firstLabel() const
{
    return static_cast<int>(Modulo(-m_firstNumber, m_labelEvery));
}

QStringList TSecondsGrid::labels() const
{
    QStringList labels;
    for (int i = 0; i < m_count; ++i)
        labels << (Modulo(m_firstNumber + i, m_labelEvery) == 0 ? slotTime(i).toString(QStringLiteral("hh:mm:ss"))
                                                                : QString());
    return labels;
}

} // namespace korvex
