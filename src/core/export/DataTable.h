#pragma once
#include "core/store/CollectData.h"
#include "core/store/GridFlows.h"
#include "core/store/StoreTables.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace korvex {

// The resolutions of the data screen, in the order of its two lists; the index is
// also the kind number of the range deletes.
enum class TDataResolution { Minute, Hour, Day, Week, Month, Year };
inline constexpr int DataResolutionCount = 6;

// The resolution of a list index; an index outside the lists is the day.
TDataResolution DataResolutionAt(int index);

// What one resolution lists around a date: the table and the bounds given to
// PeriodRows. Minutes: the day; hours and days: the date's month; weeks and months:
// its year; years: every row (the bounds are the year's, and unused).
struct TDataRange {
    TStoreTable table = TStoreTable::DayData;
    QDateTime from;
    QDateTime to;
};
TDataRange DataRange(TDataResolution resolution, const QDate& date);

// The column headers (resource.ini section SystemData, built-in texts when missing).
struct TDataCaptions {
    QString SortNo = QStringLiteral("NO.");
    std::array<QString, DataResolutionCount> Time = {QStringLiteral("Minute"), QStringLiteral("Hour"),
                                                     QStringLiteral("Day"),    QStringLiteral("Week"),
                                                     QStringLiteral("Month"),  QStringLiteral("Year")};
    QString PowerUnit = QStringLiteral("kW");
    QString EnergyUnit = QStringLiteral("kWh");
    QString Cost = QStringLiteral("Cost");
    // Where a meter generates: the flows through the grid and what of the solar the house used.
    QString GridImport = QStringLiteral("From grid kWh");
    QString GridExport = QStringLiteral("To grid kWh");
    QString SelfConsumed = QStringLiteral("Solar used kWh");
    QString SelfConsumption = QStringLiteral("Solar used %");
    QString SelfSufficiency = QStringLiteral("Self-sufficiency %");
};
TDataCaptions LoadDataCaptions();

// The six items of both resolution lists: DataTypes split at ",", cut to six, and a
// missing item given its built-in name, so that an item's index is always its kind.
QStringList DataTypeItems();

struct TDataColumn {
    QString caption;
    int width = 0; // pixels
};

// A value's cell text, in the grid and the CSV: the value as the store reads it
// (SlotFigure: three significant digits below 1, so a minute's cost is not 0), in plain
// decimals, and nothing for a value nobody measured or one that is no number (infinite
// or NaN), which no reader should take for data.
QString DataValueText(const std::optional<double>& value);

// A CollectTime as the grid's time column shows it: cut to the resolution.
QString DataTimeText(TDataResolution resolution, const QString& collectTime);

struct TDataRow {
    QString time; // CollectTime cut to the resolution
    QList<std::optional<double>> values;
};

// The table of the data screen's grid, which the exports write as well. Column 0 is
// the row number, column 1 the time, then the values (power, energy and cost for
// minutes; energy and cost otherwise), and where a meter generates the row's grid
// import and export, the solar the house used in kWh and in per cent of the
// generation, and the share of the load it met.
struct TDataTable {
    TDataResolution resolution = TDataResolution::Day;
    QString gatewayId; // whose rows (ReadDataTable)
    // What it lists (ReadDataTable): the day of minutes ("2011-03-16"), the month of
    // hours and days ("2011-03"), the year of weeks and months ("2011"), the years of
    // the first and the last year row ("2009-2011"; empty without rows).
    QString period;
    QList<TDataColumn> columns;
    QList<TDataRow> rows;

    // The grid's cell texts: row 0 the header, column 0 the row number from 1, the
    // values as DataValueText. Empty outside the table.
    QString text(int row, int column) const;
};

// The table of one resolution from the all-meter totals read for it; with flows (one
// per row, nothing for a row whose minutes nobody knows) the five columns of the grid.
TDataTable BuildDataTable(TDataResolution resolution, const TDataCaptions& captions, const QList<TCollectData>& rows,
                          const std::optional<QList<std::optional<GridFlows>>>& flows = std::nullopt);

// The all-meter totals of the gateway for the resolution around the date, with the
// grid's columns where a meter generates. A store error gives the header only and one
// exception-log line; no gateway gives the header only.
TDataTable ReadDataTable(TDataResolution resolution, const QDate& date, const QString& gatewayId);

} // namespace korvex
