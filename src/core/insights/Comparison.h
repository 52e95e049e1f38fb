#pragma once
#include "core/views/PeriodWindow.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace korvex {

// A period of the energy, cost and carbon screens against the one before it, or against
// the same period a year before.
enum class TCompareWith { PreviousPeriod, YearBefore };

// What is added up, as the screen's bars show it.
enum class TComparedMeasure {
    Energy, // the net energy of all meters (NetTotals), or one meter's own energy
    Cost,   // the load meters' cost
    Carbon, // the load meters' energy × the source's CO2 factor
};
struct TComparedSource {
    QString GatewayId;
    TComparedMeasure Measure = TComparedMeasure::Energy;
    QString Meter;          // of the energy only; empty: all meters
    double Co2Factor = 0.0; // of the carbon only, kg CO2 per kWh
};

// The period compared with the one a chart shows (PeriodSpan): the one just before, or the same one a year before (the
// same date, 28 February for a 29th; for two weeks the 52 weeks before, so that each
// weekday meets its own).
TShownSpan ComparedPeriod(TPeriod period, const TShownSpan& shown, TCompareWith with);
// Where the part of the other period that matches [shown.First, end) ends: at the same
// place in its period (the same time of day, the same day and time of its month, and of
// the month of its year), or at its end when it has no such place: 30 March up to 10:00
// against a February is the whole February.
QDateTime MatchingEnd(TPeriod period, const TShownSpan& shown, const TShownSpan& other, const QDateTime& end);

// A comparison whose parts know less than this share of their time gives no difference.
inline constexpr double ComparisonKnownShare = 0.9;

// What a part of a period adds up to, from the coarsest stored rows that cover it: the
// months, days, hours and minutes (the rows the screens' bars are made of). A row not
// there, or whose figure is unknown, leaves its time unknown; a time the local clock
// skips (the hour put forward in spring) is no time of the part.
struct TComparedPart {
    TShownSpan Part;
    std::optional<double> Value; // nothing when no row of it is known
    qint64 KnownSeconds = 0;
    qint64 Seconds = 0; // on the local clock
    double knownShare() const;
    bool enoughKnown() const { return knownShare() >= ComparisonKnownShare; }
};
TComparedPart SumOver(const TComparedSource& source, const TShownSpan& span);

struct TComparison {
    TShownSpan Shown; // the two whole periods
    TShownSpan Other;
    bool Unfinished = false; // the newest data lies inside the shown period: its part so far is compared
    TComparedPart This;
    TComparedPart That;
    std::optional<double> Difference; // This − That, when both know enough
    std::optional<double> Percent;    // the difference in per cent of That, when That is not 0
};

// The period of anchor against the other one. newest is the gateway's newest stored
// minute: a shown period that holds it is compared up to the end of that minute with the
// matching part of the other; one that lies after it has nothing to compare.
TComparison ComparePeriods(const TComparedSource& source, TPeriod period, const QDateTime& anchor, TCompareWith with,
                           const std::optional<QDateTime>& newest);

// Every stored year's months, for the year views laid side by side: the month rows of
// the source, by year, oldest first; a month without a row or of an unknown figure is
// nothing.
struct TYearMonths {
    int Year = 0;
    std::array<std::optional<double>, 12> Months;
};
QList<TYearMonths> StoredYearsByMonth(const TComparedSource& source);

} // namespace korvex
