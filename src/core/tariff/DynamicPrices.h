#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QTimeZone>
#include <optional>

namespace korvex {

// One imported price: in force for Minutes from Start (a naive wall-clock time, as the
// store keeps its rows), per kWh; it may be negative.
struct TDynamicPrice {
    QDateTime Start;
    int Minutes = 30;
    double Price = 0.0;
};

// The imported prices of a stretch of time, by their start.
class TDynamicPrices {
public:
    TDynamicPrices() = default;
    // Sorted here; of two prices for one start the later one in the list is kept.
    explicit TDynamicPrices(QList<TDynamicPrice> prices);

    // The price in force at t: the one that starts at or before it and lasts past it.
    std::optional<double> at(const QDateTime& t) const;
    const QList<TDynamicPrice>& prices() const { return m_prices; }
    bool isEmpty() const { return m_prices.isEmpty(); }

private:
    QList<TDynamicPrice> m_prices;
};

// The steps a file of prices may have, minutes.
inline constexpr int DynamicPriceSteps[] = {15, 30, 60};
// No currency prices a kWh beyond this either way: a figure past it is a fault of the file.
inline constexpr double MaxDynamicPrice = 1e6;
// A year of quarter hours takes about 1.5 MB: a larger file is no file of prices.
inline constexpr qint64 MaxDynamicPriceFileSize = 32 * 1024 * 1024;

// A file of prices as a supplier gives it: one line per step, the start time and the
// price per kWh, separated by ",", ";" or a tab; a first line whose first field does not
// begin with a digit is its heading. A time is "yyyy-MM-dd hh:mm[:ss]" (with " " or "T"), taken as the wall
// clock the readings are kept in, or an ISO 8601 time with "Z" or an offset, taken to
// that clock in zone: on the day the clocks go back its repeated hour has two prices for
// one wall-clock time, and the later one is kept (the store's rows of that hour hold
// both hours alike). A price uses "." (or "," where ";" separates). The prices are 15,
// 30 or 60 minutes apart (the closest two starts tell which), every start on that step.
// Throws ConversionError naming the line for anything else: no line of prices, a time
// or price that is none, a step of another length, a start off the step.
QList<TDynamicPrice> ParseDynamicPriceFile(const QByteArray& bytes, const QTimeZone& zone);

} // namespace korvex
