#pragma once
#include <QString>

namespace korvex {

// What MoveAsideRowsAfter moved: how many rows, the first and last of their times.
struct TSetAside {
    int Rows = 0;
    QString First;
    QString Last;
};

// Moves the gateway's rows dated after bound, of all seven sample tables, out of them
// into the table SetAside (made when first needed), each with the name of its table
// and the time it was moved: rows a gateway dated later than its clock allows (its
// clock was ahead when they were stored) must not count as measurements, but nothing
// measured is destroyed. Their roll-up marks go with them. Inside the caller's
// transaction when there is one.
TSetAside MoveAsideRowsAfter(const QString& gatewayId, const QString& bound);

} // namespace korvex
