#include "core/views/Channels.h"
#include "core/common/Settings.h"

namespace korvex {

QStringList ChannelItems(const QString& gatewayId, const QString& totalWord)
{
    return QStringList{totalWord.toLower()} + ListMeterDescriptions(gatewayId);
}

QString MeterOfChannel(int index)
{
    return index <= 0 ? QString() : QString::number(index);
}

} // namespace korvex
