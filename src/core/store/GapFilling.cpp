#include "core/store/GapFilling.h"
#include "core/common/Calendar.h"
#include "core/common/TextUtils.h"
#include <QDate>
#include <functional>

namespace korvex {

namespace {

using SlotTime = std::function<QString(int slot)>;
// The slot a stored time belongs to, or -1 when it lies outside the grid.
using SlotOf = std::function<int(const QString& collectTime)>;

QList<TCollectData> EmptyGrid(const QString& gatewayId, const QString& meter, int slotCount, const SlotTime& timeOf)
{
    TCollectData gap;
    gap.ZQ52G_ID = gatewayId;
    gap.ZQ52T_ID = meter;
    gap.GapMark = -1;
    QList<TCollectData> grid;
    grid.reserve(slotCount);
    for (int i = 0; i < slotCount; ++i) {
        gap.CollectTime = timeOf(i);
        grid.append(gap);
    }
    return grid;
}

QList<TCollectData> Complete(const QList<TCollectData>& rows, int slotCount, const SlotTime& timeOf,
                             const SlotOf& slotOf)
{
    if (rows.size() < 1 || rows.size() >= slotCount)
        return rows;
    TCollectData gap = rows.first();
    gap.Power = gap.Energy = gap.Temperature = gap.Cost = std::nullopt;
    gap.GapMark = -1;
    QList<TCollectData> grid;
    grid.reserve(slotCount);
    for (int i = 0; i < slotCount; ++i) {
        gap.CollectTime = timeOf(i);
        grid.append(gap);
    }
    for (const TCollectData& row : rows) {
        const int slot = slotOf(row.CollectTime);
        if (slot >= 0 && slot < slotCount)
            grid[slot] = row;
    }
    return grid;
}

QString Two(int n)
{
    return ZeroPad(n, 2);
}

// Fields of a stored time text "yyyy-MM-dd hh:mm:ss".
int Field(const QString& collectTime, int from, int length)
{
    bool ok = false;
    const int value = QStringView(collectTime).mid(from, length).toInt(&ok);
    return ok ? value : -1;
}

QString DayOf(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd"));
}

QList<TCollectData> HoursGrid(const QString& day, int firstHour, int slotCount, const QString& gatewayId,
                              const QString& meter, const QList<TCollectData>* rows)
{
    const SlotTime timeOf = [=](int i) { return day + u' ' + Two(firstHour + i) + QStringLiteral(":00:00"); };
    if (!rows)
        return EmptyGrid(gatewayId, meter, slotCount, timeOf);
    const SlotOf slotOf = [=](const QString& ct) {
        const int hour = Field(ct, 11, 2);
        return ct.startsWith(day) && hour >= firstHour ? hour - firstHour : -1;
    };
    return Complete(*rows, slotCount, timeOf, slotOf);
}

QList<TCollectData> DaysGrid(const QDate& first, int slotCount, const QString& gatewayId, const QString& meter,
                             const QList<TCollectData>* rows)
{
    const SlotTime timeOf = [=](int i) {
        return first.addDays(i).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    };
    if (!rows)
        return EmptyGrid(gatewayId, meter, slotCount, timeOf);
    const SlotOf slotOf = [=](const QString& ct) {
        const QDate day = QDate::fromString(ct.left(10), QStringLiteral("yyyy-MM-dd"));
        return day.isValid() ? static_cast<int>(first.daysTo(day)) : -1;
    };
    return Complete(*rows, slotCount, timeOf, slotOf);
}

QList<TCollectData> MonthsGrid(const QString& year, const QString& gatewayId, const QString& meter,
                               const QList<TCollectData>* rows)
{
    const SlotTime timeOf = [=](int i) { return year + u'-' + Two(i + 1) + QStringLiteral("-01 00:00:00"); };
    if (!rows)
        return EmptyGrid(gatewayId, meter, 12, timeOf);
    const SlotOf slotOf = [=](const QString& ct) { return ct.startsWith(year + u'-') ? Field(ct, 5, 2) - 1 : -1; };
    return Complete(*rows, 12, timeOf, slotOf);
}

QDate FirstRowDate(const QList<TCollectData>& rows)
{
    return rows.isEmpty() ? QDate()
                          : QDate::fromString(rows.first().CollectTime.left(10), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

TAHourData EmptyHalfDay(const QString& gatewayId, const QString& meter, const QDateTime& t)
{
    return HoursGrid(DayOf(t), t.time().hour() < 12 ? 0 : 12, 12, gatewayId, meter, nullptr);
}

TAHourData CompleteHalfDay(const TAHourData& rows)
{
    if (rows.isEmpty())
        return rows;
    const QString& first = rows.first().CollectTime;
    return HoursGrid(first.left(10), Field(first, 11, 2) < 12 ? 0 : 12, 12, QString(), QString(), &rows);
}

TAHourData EmptyDay(const QString& gatewayId, const QString& meter, const QDateTime& t)
{
    return HoursGrid(DayOf(t), 0, 24, gatewayId, meter, nullptr);
}

TAHourData CompleteDay(const TAHourData& rows)
{
    if (rows.isEmpty())
        return rows;
    return HoursGrid(rows.first().CollectTime.left(10), 0, 24, QString(), QString(), &rows);
}

TAMinuteData EmptyHour(const QString& gatewayId, const QString& meter, const QDateTime& t)
{
    const QString hour = t.toString(QStringLiteral("yyyy-MM-dd hh:"));
    return EmptyGrid(gatewayId, meter, 60, [=](int i) { return hour + Two(i) + QStringLiteral(":00"); });
}

TAMinuteData CompleteHour(const TAMinuteData& rows)
{
    if (rows.isEmpty() || rows.size() >= 60)
        return rows;
    const QString hour = rows.first().CollectTime.left(14);
    TAMinuteData grid = Complete(
        rows, 60, [=](int i) { return hour + Two(i) + QStringLiteral(":00"); },
        [=](const QString& ct) { return ct.startsWith(hour) ? Field(ct, 14, 2) : -1; });
    // A temperature curve runs on flat through the missing minutes.
    for (int k = 0; k < 59; ++k)
        if (grid[k + 1].GapMark == -1)
            grid[k + 1].Temperature = grid[k].Temperature;
    return grid;
}

TADayData EmptyTwoWeeks(const QString& gatewayId, const QString& meter, const QDateTime& t)
{
    return DaysGrid(t.date(), 14, gatewayId, meter, nullptr);
}

TADayData CompleteTwoWeeks(const TADayData& rows, const QDateTime& firstDay)
{
    return DaysGrid(firstDay.date(), 14, QString(), QString(), &rows);
}

TADayData EmptyMonth(const QString& gatewayId, const QString& meter, const QDateTime& t)
{
    return DaysGrid(QDate(t.date().year(), t.date().month(), 1), DaysInMonth(t), gatewayId, meter, nullptr);
}

TADayData CompleteMonth(const TADayData& rows)
{
    const QDate first = FirstRowDate(rows);
    if (!first.isValid())
        return rows;
    return DaysGrid(QDate(first.year(), first.month(), 1), first.daysInMonth(), QString(), QString(), &rows);
}

TAMonthData EmptyYear(const QString& gatewayId, const QString& meter, const QDateTime& t)
{
    return MonthsGrid(t.toString(QStringLiteral("yyyy")), gatewayId, meter, nullptr);
}

TAMonthData CompleteYear(const TAMonthData& rows)
{
    if (rows.isEmpty())
        return rows;
    return MonthsGrid(rows.first().CollectTime.left(4), QString(), QString(), &rows);
}

} // namespace korvex
