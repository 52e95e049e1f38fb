#pragma once
#include "core/common/TariffTypes.h"
#include <QDate>
#include <QList>
#include <QString>

namespace korvex {

// One line of a bill: Quantity × UnitPrice, rounded to the cent as a supplier's bill
// rounds each line. A credit (what the feed-in earned) has a negative unit price.
struct TBillLine {
    QString Line;
    double Quantity = 0.0;
    QString Unit; // "kWh", "day", or "amount" for a tax on the lines above it
    double UnitPrice = 0.0;
    double Amount = 0.0;
};

struct TBill {
    QDate From, To; // both days included
    QList<TBillLine> Lines;
    double Total = 0.0; // the sum of the lines' amounts
    // Under dynamic prices: the hours of use no imported price covered, priced at the base rate.
    double BaseRateHours = 0.0;
    // Days of the bill for which no load meter's use is stored (nothing collected, or
    // nothing measured): their energy is missing from the bill, their standing charge is not.
    int DaysWithoutUse = 0;
};

// The bill of the gateway's meters for the days from … to, priced with the tariff
// passed in (not with the rows' stored costs, which stay as they were priced): for the
// load meters the energy by rate, band or price (the version in force on each hour's
// day; a break's energy, which only a day row holds, at the version's base rate, rate 1
// or the band its use reaches), the standing charge (days × charge), the levy (kWh ×
// levy) and the tax (per cent of those lines); for the generation meters what their
// feed-in earned, by kind. Lines of a version are kept apart when more than one is in
// force over the days, named with the days each holds. Tiers count the use of each load
// meter from the start of its tier period, also where that lies before from.
TBill ComputeBill(const TTariff& tariff, const QString& gatewayId, const QDate& from, const QDate& to);

// The billing cycle that holds the day: from the cycle's start day of the month (that
// day of the month or the month before) to the day before the next start.
std::pair<QDate, QDate> BillingCycleOf(const TTariffCalendar& calendar, const QDate& day);

} // namespace korvex
