#include "core/common/TariffTypes.h"
#include <algorithm>

namespace korvex {

int TTariff::versionIndexOn(const QDate& day) const
{
    int index = 0;
    for (int i = 1; i < Versions.size(); ++i)
        if (Versions[i].ValidFrom.isValid() && Versions[i].ValidFrom <= day)
            index = i;
    return index;
}

bool TTariff::changesAfter(const QDate& first, const QDate& last) const
{
    for (int i = 1; i < Versions.size(); ++i)
        if (Versions[i].ValidFrom > first && Versions[i].ValidFrom <= last)
            return true;
    return false;
}

bool TTariffCalendar::isHoliday(const QDate& day) const
{
    return std::binary_search(Holidays.begin(), Holidays.end(), day);
}

} // namespace korvex
