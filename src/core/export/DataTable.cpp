#include "core/export/DataTable.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/Logging.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include "core/insights/SelfConsumption.h"
#include "core/store/PeriodQueries.h"
#include "core/views/ViewTimes.h"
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

// The grid flows of each row: minutes and hours from the minutes at once, the longer
// periods from the day figures; each when it knows enough of its period.
QList<std::optional<GridFlows>> FlowsOf(TDataResolution resolution, const TDataRange& range, const QString& gatewayId,
                                        const QList<TCollectData>& rows)
{
    QList<std::optional<GridFlows>> flows;
    // A period's flows stand beside its energy only when most of its minutes are stored,
    // up to the newest one (the rest of a running period is yet to come): the minutes of
    // a few hours are not a month's import.
    const std::optional<QDateTime> newest = NewestStoredMinute(gatewayId);
    if (resolution == TDataResolution::Minute || resolution == TDataResolution::Hour) {
        const QMap<QString, GridFlows> per =
            GridFlowsPer(gatewayId, MeterCount(gatewayId), DateTimeToText(range.from),
                         DateTimeToText(NextOf(range.table, range.to).addSecs(-60)), range.table);
        for (const TCollectData& row : rows) {
            const auto found = per.constFind(row.CollectTime);
            if (found == per.constEnd()) {
                flows << std::nullopt;
                continue;
            }
            const QDateTime start = TextToDateTime(row.CollectTime);
            QDateTime end = NextOf(range.table, start);
            if (newest)
                end = std::min(end, newest->addSecs(60));
            const qint64 minutes = std::max<qint64>(1, start.secsTo(end) / 60);
            flows << (found->Minutes >= SelfConsumptionKnownShare * double(minutes) ? std::optional(*found)
                                                                                    : std::nullopt);
        }
        return flows;
    }
    for (const TCollectData& row : rows) {
        const QDateTime start = TextToDateTime(row.CollectTime);
        QDateTime end = NextOf(range.table, start);
        if (newest)
            end = std::min(end, newest->addSecs(60));
        const TSelfConsumption solar = start < end ? SelfConsumptionBetween(gatewayId, start, end) : TSelfConsumption{};
        flows << (solar.enoughKnown() ? solar.Flows : std::nullopt);
    }
    return flows;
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
    read(QStringLiteral("GridImport"), captions.GridImport);
    read(QStringLiteral("GridExport"), captions.GridExport);
    read(QStringLiteral("SelfConsumed"), captions.SelfConsumed);
    read(QStringLiteral("SelfConsumption"), captions.SelfConsumption);
    read(QStringLiteral("SelfSufficiency"), captions.SelfSufficiency);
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

TDataTable BuildDataTable(TDataResolution resolution, const TDataCaptions& captions, const QList<TCollectData>& rows,
                          const std::optional<QList<std::optional<GridFlows>>>& flows)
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
    if (flows)
        table.columns << TDataColumn{captions.GridImport, 110} << TDataColumn{captions.GridExport, 100}
                      << TDataColumn{captions.SelfConsumed, 115} << TDataColumn{captions.SelfConsumption, 110}
                      << TDataColumn{captions.SelfSufficiency, 130};
    table.rows.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TCollectData& r = rows[i];
        TDataRow row{DataTimeText(resolution, r.CollectTime), {}};
        if (minutes)
            row.values << r.Power;
        row.values << r.Energy << r.Cost;
        if (flows) {
            const std::optional<GridFlows> f = i < flows->size() ? (*flows)[i] : std::nullopt;
            if (f)
                row.values << f->Imported << f->Exported << f->selfConsumed() << f->selfConsumptionPercent()
                           << f->selfSufficiencyPercent();
            else
                row.values << std::nullopt << std::nullopt << std::nullopt << std::nullopt << std::nullopt;
        }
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
            const QList<TCollectData> rows = NetTotals(range.table, gatewayId, range.from, range.to);
            std::optional<QList<std::optional<GridFlows>>> flows;
            if (HasGenerationMeter(gatewayId))
                flows = FlowsOf(resolution, range, gatewayId, rows);
            table = BuildDataTable(resolution, captions, rows, flows);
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
