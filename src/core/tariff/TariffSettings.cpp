/*
 * Checks and parses what three settings pages hold, writes it through a SettingsWrite, and then
 * copies it into Environment. Each save keeps that order: a throw from a check, a parse or save()
 * comes before the assignments to Environment and so leaves them undone. Mode, prices, rates,
 * charges and tier period go to the newest tariff version, while the cycle start day and the
 * holidays go to the calendar beside the versions. Refusals are raised as errors, except
 * overlapping time slices, which show a message and return false.
 */
#include "core/tariff/TariffSettings.h"
#include "core/common/Environment.h"
#include "core/common/Errors.h"
#include "core/common/MessageService.h"
#include "core/common/MessageTips.h"
#include "core/common/SettingKeys.h"
#include "core/common/TextUtils.h"
#include "core/tariff/TariffRules.h"
#include <algorithm>

namespace korvex {

namespace {

// Only the cost is text and can fail to parse here. The times pass through as they are, so a null
// one is not caught until SaveTariffSettings runs it through asStored.
TTariffRateRecord ParseRate(const TTariffRateInput& in)
{
    TTariffRateRecord r;
    r.Color = in.Color;
    r.Name = in.Name;
    r.Cost = ParseDouble(in.Cost);
    r.StartTime = in.StartTime;
    r.EndTime = in.EndTime;
    r.Mon = in.Mon;
    r.Tue = in.Tue;
    r.Wed = in.Wed;
    r.Thu = in.Thu;
    r.Fri = in.Fri;
    r.Sat = in.Sat;
    r.Sun = in.Sun;
    return r;
}

// A mode or count the screen never offers: the next start would bring it into range
// and read back another tariff than the one in memory.
void CheckInRange(const QString& what, int value, int low, int high)
{
    // Both ends are allowed: with a range of 1 to 7, 7 passes and 8 raises "'8' is not a valid
    // holiday day type (1 to 7)".
    if (value < low || value > high)
        throw ConversionError(
            QStringLiteral("'%1' is not a valid %2 (%3 to %4)").arg(value).arg(what).arg(low).arg(high));
}

} // namespace

bool SaveTariffSettings(const TTariffInputs& inputs)
{
    // These checks come before the slices are validated, so the validator gets a rate count that
    // fits its arrays. The upper limits are the array sizes, 4 bands and 6 rates.
    CheckInRange(QStringLiteral("tariff mode"), inputs.TariffMode, Simple, Dynamic);
    CheckInRange(QStringLiteral("band count"), inputs.TierCount, MinTierCount, int(inputs.TieredRates.size()));
    CheckInRange(QStringLiteral("rate count"), inputs.RateCount, MinRateCount, int(inputs.Rates.size()));
    // All six rows are copied, used or not; RateCount goes to the validator beside them.
    std::array<QDateTime, 6> starts, ends;
    for (size_t i = 0; i < inputs.Rates.size(); ++i) {
        starts[i] = inputs.Rates[i].StartTime;
        ends[i] = inputs.Rates[i].EndTime;
    }
    if (!ValidateTimeSlices(inputs.RateCount, starts, ends)) {
        ShowMessage(MessageTips.TraiffOverlap);
        return false;
    }

    // Everything is parsed before anything changes, and Environment takes the new
    // values only once the file holds them: a bad text or a failed write leaves
    // memory and file as they were, and never one without the other.
    TTariffPrices next = Environment.Tariff.newest().Prices;
    // next began as a copy of the newest prices, so what this screen has no input for (the
    // charges, the tier period, the feed-in fees) survives when the whole struct is assigned back
    // at the end.
    next.Mode = inputs.TariffMode;
    next.SimpleRate = ParseDouble(inputs.SimpleRate);
    // A screen without the dynamic page keeps the base rate saved.
    next.DynamicBaseRate = inputs.DynamicBaseRate.isNull() ? next.DynamicBaseRate : ParseDouble(inputs.DynamicBaseRate);
    // All four bands are parsed whatever TierCount says, so a text that is no decimal in an unused
    // band still refuses the save.
    for (size_t k = 0; k < next.TieredRates.size(); ++k) {
        next.TieredRates[k] = ParseDouble(inputs.TieredRates[k]);
        next.TieredThresholds[k] = ParseDouble(inputs.TieredThresholds[k]);
    }
    next.TierCount = inputs.TierCount;
    next.RateCount = inputs.RateCount;
    for (size_t i = 0; i < next.Rates.size(); ++i)
        next.Rates[i] = ParseRate(inputs.Rates[i]);

    // Memory holds each value as the file gives it back (a name without blanks around
    // it, a time without its date); one the file cannot hold, a null time, raises here.
    SettingsWrite write;
    // field refers into next, so the value as stored replaces the typed one there and reaches
    // Environment with the final assignment. Writing a setting without this step could leave
    // memory differing from the file until the next start.
    const auto keep = [&write](const auto& setting, auto& field) {
        field = setting.asStored(field);
        write.set(setting, field);
    };
    write.set(settings::TariffMode(), next.Mode);
    keep(settings::TierCount(), next.TierCount);
    keep(settings::SimpleRate(), next.SimpleRate);
    keep(settings::DynamicBaseRate(), next.DynamicBaseRate);
    // Keys count from 1 and the arrays from 0: TieredRate(1) holds TieredRates[0].
    for (int k = 1; k <= 4; ++k)
        keep(settings::TieredRate(k), next.TieredRates[k - 1]);
    for (int k = 1; k <= 4; ++k)
        keep(settings::TieredThreshold(k), next.TieredThresholds[k - 1]);
    keep(settings::RateCount(), next.RateCount);
    // Rows beyond RateCount are written too, so their values are still there when the count is
    // raised later.
    for (int n = 1; n <= 6; ++n) {
        // This must stay a reference: with a copy, keep would change the copy and next would miss
        // the stored form.
        TTariffRateRecord& r = next.Rates[n - 1];
        keep(settings::RateColor(n), r.Color);
        keep(settings::RateName(n), r.Name);
        keep(settings::RateCost(n), r.Cost);
        keep(settings::RateStartTime(n), r.StartTime);
        keep(settings::RateEndTime(n), r.EndTime);
        // RateDayFlags holds pointers to the day members, so r.* picks the flag of that day and
        // keep can update it in place.
        for (int day = 0; day < 7; ++day)
            keep(settings::RateDay(n, day), r.*RateDayFlags[size_t(day)]);
    }
    write.save();

    // Reached only when save() did not throw.
    Environment.Tariff.newest().Prices = next;
    return true;
}

void SaveTariffCharges(const TTariffChargeInputs& inputs)
{
    // The text is trimmed first so that the error quotes it without blanks. Zero is allowed;
    // "-0.01" for the levy raises "levy: -0.01 is below 0".
    const auto notBelowZero = [](const QString& what, const QString& typed) {
        const QString text = typed.trimmed();
        const double value = ParseDouble(text);
        if (value < 0.0)
            throw ConversionError(QStringLiteral("%1: %2 is below 0").arg(what, text));
        return value;
    };
    TTariffCharges charges;
    charges.StandingCharge = notBelowZero(QStringLiteral("standing charge"), inputs.StandingCharge);
    charges.LevyPerKWh = notBelowZero(QStringLiteral("levy"), inputs.LevyPerKWh);
    charges.TaxPercent = notBelowZero(QStringLiteral("tax"), inputs.TaxPercent);
    // 100 itself passes, 100.5 does not.
    if (charges.TaxPercent > 100.0)
        throw ConversionError(QStringLiteral("tax: %1 is above 100").arg(inputs.TaxPercent.trimmed()));
    CheckInRange(QStringLiteral("tier period"), inputs.TierPeriod, TiersPerMonth, TiersPerDay);
    CheckInRange(QStringLiteral("cycle start day"), inputs.CycleStartDay, 1, MaxCycleStartDay);
    // The chain gathers all five values in one temporary write and save() ends it, so they reach
    // the file together.
    SettingsWrite()
        .set(settings::StandingCharge(), charges.StandingCharge)
        .set(settings::LevyPerKWh(), charges.LevyPerKWh)
        .set(settings::TaxPercent(), charges.TaxPercent)
        .set(settings::TierPeriod(), inputs.TierPeriod)
        .set(settings::CycleStartDay(), inputs.CycleStartDay)
        .save();
    Environment.Tariff.newest().Prices.Charges = charges;
    Environment.Tariff.newest().Prices.TierPeriod = inputs.TierPeriod;
    Environment.Tariff.Calendar.CycleStartDay = inputs.CycleStartDay;
}

void SaveHolidays(const QList<QDate>& days, int dayType)
{
    CheckInRange(QStringLiteral("holiday day type"), dayType, Qt::Monday, Qt::Sunday);
    QList<QDate> sorted = days;
    // unique drops only equal neighbours, so the list has to be sorted first: days 5, 2, 5 become
    // 2, 5, 5 and then 2, 5.
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    SettingsWrite().set(settings::Holidays(), sorted).set(settings::HolidayDayType(), dayType).save();
    Environment.Tariff.Calendar.Holidays = sorted;
    Environment.Tariff.Calendar.HolidayDayType = dayType;
}

} // namespace korvex
