#pragma once
#include <QList>
#include <QString>

namespace korvex {

// One stored row, as written and as read back; also one slot of a query result.
struct TCollectData {
    QString ZQ52G_ID;    // gateway id
    QString ZQ52T_ID;    // meter number as decimal text; empty in all-meter results
    QString CollectTime; // start of the row's period, "yyyy-MM-dd hh:mm:ss"
    double Power = 0.0;
    double SumEnergy = 0.0;
    double Energy = 0.0;
    double Temperature = 0.0;
    double Cost = 0.0;
    qint32 Type = 0;
    qint32 GapMark = 0; // -1 on a slot added by gap filling; never stored
};

using TASecondData = QList<TCollectData>;
using TAMinuteData = QList<TCollectData>;
using TAHourData = QList<TCollectData>;
using TADayData = QList<TCollectData>;
using TAWeekData = QList<TCollectData>;
using TAMonthData = QList<TCollectData>;
using TAYearData = QList<TCollectData>;

// The buffers of one meter during one collection run.
struct TMetData {
    TASecondData DemandSamples;
    TASecondData ReadingSamples;
    TASecondData SecondRows;
    TAMinuteData MinuteRows;
    TAHourData HourRows;
    TADayData DayRows;
    TAWeekData WeekRows; // never filled
    TAMonthData MonthRows;
    TAYearData YearRows;
};

// Indexed by meter number - 1.
using TAMetData = QList<TMetData>;

} // namespace korvex
