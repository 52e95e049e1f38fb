#include "core/export/DataTable.h"
#include "core/common/Clock.h"
#include "core/common/Logging.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include "core/store/PeriodQueries.h"
#include <cmath>
#include <exception>

namespace korvex {

namespace {

const QString CaptionSection = QStringLiteral("SystemData");

QDateTime AtMidnight(const QDate& date)
{
    return MakeDateTime(date.year(), date.month(), date.day());
}

// How a resolution lays out its grid: the time column's width and how many leading
// characters of CollectTime it shows; minutes add a power column.
struct TLayout {
    int timeWidth;
    int timeCut;
};

TLayout LayoutOf(TDataResolution resolution)
{
    switch (resolution) {
    case TDataResolution::Minute:
        return {115, 16};
    case TDataResolution::Hour:
        return {149, 16};
    case TDataResolution::Day:
    case TDataResolution::Week:
        return {149, 10};
    case TDataResolution::Month:
        return {149, 7};
    case TDataResolution::Year:
        return {149, 4};
    }
    return {149, 10};
}

QString PeriodText(const TDataTable& table, const QDate& date)
{
    switch (table.resolution) {
    case TDataResolution::Minute:
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    case TDataResolution::Hour:
    case TDataResolution::Day:
        return date.toString(QStringLiteral("yyyy-MM"));
    case TDataResolution::Week:
    case TDataResolution::Month:
        return date.toString(QStringLiteral("yyyy"));
    case TDataResolution::Year:
        break;
    }
    if (table.rows.isEmpty())
        return QString();
    const QString first = table.rows.first().time, last = table.rows.last().time;
    return first == last ? first : first + u'-' + last;
}

QString ErrorText(const std::exception& e)
{
    return QStringLiteral(" raise:'") + QString::fromUtf8(e.what()) + u'\'';
}

} // namespace

TDataResolution DataResolutionAt(int index)
{
    if (index < 0 || index >= DataResolutionCount)
        return TDataResolution::Day;
    return static_cast<TDataResolution>(index);
}

TDataRange DataRange(TDataResolution resolution, const QDate& date)
{
    const QDate monthStart(date.year(), date.month(), 1);
    const QDate monthEnd(date.year(), date.month(), date.daysInMonth());
    const QDateTime yearStart = MakeDateTime(date.year(), 1, 1), yearEnd = MakeDateTime(date.year(), 12, 31);
    switch (resolution) {
    case TDataResolution::Minute:
        return {TStoreTable::MinuteData, AtMidnight(date), AtMidnight(date).addSecs(24 * 3600 - 1)};
    case TDataResolution::Hour:
        return {TStoreTable::HourData, AtMidnight(monthStart), AtMidnight(monthEnd).addSecs(23 * 3600)};
    case TDataResolution::Day:
        return {TStoreTable::DayData, AtMidnight(monthStart), AtMidnight(monthEnd)};
    case TDataResolution::Week:
        return {TStoreTable::WeekData, yearStart, yearEnd};
    case TDataResolution::Month:
        return {TStoreTable::MonthData, yearStart, yearEnd};
    case TDataResolution::Year:
        return {TStoreTable::YearData, yearStart, yearEnd};
    }
    return {};
}

TDataCaptions LoadDataCaptions()
{
    TDataCaptions captions;
    const auto read = [](const QString& key, QString& text) { text = ReadResourceText(CaptionSection, key, text); };
    read(QStringLiteral("SortNo"), captions.SortNo);
    for (QString& time : captions.Time)
        time = ReadResourceText(CaptionSection, time, time); // the key is the built-in text
    read(QStringLiteral("PowerUnit"), captions.PowerUnit);
    read(QStringLiteral("EnergyUnit"), captions.EnergyUnit);
    read(QStringLiteral("Cost"), captions.Cost);
    return captions;
}

QStringList DataTypeItems()
{
    const QString builtIn = QStringLiteral("minute,hour,day,week,month,year");
    const QStringList defaults = SplitText(builtIn, QStringLiteral(","));
    QStringList items =
        SplitText(ReadResourceText(CaptionSection, QStringLiteral("DataTypes"), builtIn), QStringLiteral(","))
            .mid(0, DataResolutionCount);
    for (qsizetype i = items.size(); i < DataResolutionCount; ++i)
        items << defaults[i];
    return items;
}

QString TDataTable::text(int row, int column) const
{
    if (row < 0 || row > rows.size() || column < 0 || column >= columns.size())
        return QString();
    if (row == 0)
        return columns[column].caption;
    const TDataRow& r = rows[row - 1];
    if (column == 0)
        return QString::number(row);
    if (column == 1)
        return r.time;
    return column - 2 < r.values.size() ? DataValueText(r.values[column - 2]) : QString();
}

QString DataTimeText(TDataResolution resolution, const QString& collectTime)
{
    return collectTime.left(LayoutOf(resolution).timeCut);
}

QString DataValueText(const std::optional<double>& value)
{
    // As read: three decimals at most from 1 up, three significant digits below.
    return value ? SlotFigure(*value, 3) : QString();
}

TDataTable BuildDataTable(TDataResolution resolution, const TDataCaptions& captions, const QList<TCollectData>& rows)
{
    const bool minutes = resolution == TDataResolution::Minute;
    const TLayout layout = LayoutOf(resolution);
    TDataTable table;
    table.resolution = resolution;
    table.columns << TDataColumn{captions.SortNo, 52}
                  << TDataColumn{captions.Time[static_cast<int>(resolution)], layout.timeWidth};
    if (minutes)
        table.columns << TDataColumn{captions.PowerUnit, 96} << TDataColumn{captions.EnergyUnit, 97}
                      << TDataColumn{captions.Cost, 122};
    else
        table.columns << TDataColumn{captions.EnergyUnit, 140} << TDataColumn{captions.Cost, 141};
    table.rows.reserve(rows.size());
    for (const TCollectData& r : rows) {
        TDataRow row{DataTimeText(resolution, r.CollectTime), {}};
        if (minutes)
            row.values << r.Power;
        row.values << r.Energy << r.Cost;
        table.rows << row;
    }
    return table;
}

TDataTable ReadDataTable(TDataResolution resolution, const QDate& date, const QString& gatewayId)
{
    const TDataCaptions captions = LoadDataCaptions();
    TDataTable table = BuildDataTable(resolution, captions, {});
    if (!gatewayId.isEmpty()) {
        const TDataRange range = DataRange(resolution, date);
        try {
            table = BuildDataTable(resolution, captions, NetTotals(range.table, gatewayId, range.from, range.to));
        } catch (const std::exception& e) {
            WriteExceptionLog(QStringLiteral("ShowData(") + QString::fromUtf8(TableName(range.table)) + u',' + gatewayId
                              + u')' + ErrorText(e));
        }
    }
    table.gatewayId = gatewayId;
    table.period = PeriodText(table, date);
    return table;
}

} // namespace korvex
