#pragma once
#include <QDateTime>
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

} // namespace korvex
