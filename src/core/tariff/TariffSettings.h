#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>

namespace korvex {

// One row of the tariff screen's rate table, as shown.
struct TTariffRateInput {
    quint32 Color = 0x00FF00;
    QString Name;
    QString Cost; // decimal text as typed
    QDateTime StartTime;
    QDateTime EndTime;
    bool Mon = true, Tue = true, Wed = true, Thu = true, Fri = true, Sat = true, Sun = true;
};

// The values of the tariff screen at the moment a Save button is pressed.
struct TTariffInputs {
    quint8 TariffMode = 0; // the checked radio button: 0 simple, 1 tiered, 2 tariff, 3 dynamic
    QString SimpleRate;
    QString DynamicBaseRate;
    int TierCount = 4;
    std::array<QString, 4> TieredRates;
    std::array<QString, 4> TieredThresholds;
    int RateCount = 3;
    std::array<TTariffRateInput, 6> Rates;
};

// Validates the slices, writes the "Tariff" section of SystemBasic.ini in one file
// replacement and then updates Environment with the values as the next start reads
// them. Overlapping slices show "TraiffOverlap" and change nothing (false). A price
// that is not a decimal, a null time, or a mode or count outside what the screen
// offers raises ConversionError, a file that cannot be written SettingsError; either
// way nothing changes.
bool SaveTariffSettings(const TTariffInputs& inputs);

// The charges page: what the newest version adds beside the energy, and how its tiers
// and bills count the days.
struct TTariffChargeInputs {
    QString StandingCharge; // decimal texts as typed
    QString LevyPerKWh;
    QString TaxPercent;
    quint8 TierPeriod = 0; // TierPeriods
    int CycleStartDay = 1;
};
// Writes them to [Tariff] and then into Environment. A text that is no decimal, a
// negative charge or levy, a tax outside 0 … 100 %, a tier period or cycle day outside
// what the page offers raise ConversionError (naming the field), a file that cannot be
// written SettingsError; either way nothing changes.
void SaveTariffCharges(const TTariffChargeInputs& inputs);

// Writes the holidays (each once, ascending) and the day of the week whose slices they
// take (Qt::Monday … Qt::Sunday), then into Environment; as above for a failure.
void SaveHolidays(const QList<QDate>& days, int dayType);

} // namespace korvex
