#pragma once
#include <QString>
#include <QStringList>

namespace korvex {

// The channel list of the power-now and energy screens: the total word in lower case,
// then one description per meter, in meter order.
QStringList ChannelItems(const QString& gatewayId, const QString& totalWord);
// The meter shown for a list position: empty (the total) for item 0, else the meter at
// that position, also when two meters share a description.
QString MeterOfChannel(int index);

} // namespace korvex
