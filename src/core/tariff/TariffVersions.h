#pragma once
#include "core/common/TariffTypes.h"
#include <QDate>
#include <QString>

namespace korvex {

// The tariff's versions by date, kept in SystemBasic.ini: the newest in [Tariff] (what
// the tariff screen edits, the newest of Environment.Tariff), the ones before it in
// [TariffVersion1] … (oldest first, each with the day it began, ValidFrom). Nothing here
// changes a stored cost: only RepriceFrom (the store) does.

// What is saved now stays in force until the day before from; the newest version is
// then a copy of it that starts on from, to be edited and saved. from must lie after the
// day the newest version began. Throws ConversionError (the reason) for another day,
// SettingsError when the file cannot be written; either way nothing changes.
void StartTariffVersion(const QDate& from);

// Removes version index (0 the oldest … the newest, as CurrentTariff lists them): the
// version before it stays in force until the next one begins. Removing the newest makes
// the one before it the newest again, on the tariff screen too. There is always one
// version: the last cannot go (ConversionError). SettingsError when the file cannot be
// written; nothing changes then.
void RemoveTariffVersion(int index);

} // namespace korvex
