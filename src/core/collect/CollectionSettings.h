#pragma once
#include <QString>
#include <QStringList>

namespace korvex {

// What a collection run reads of the settings files to ask the gateway and to price what
// it stores, checked before it asks or stores anything: a file that is there but cannot
// be read, a stored value that is not of its key's kind and a value out of its key's
// range would each make a run store wrong figures (every price 0), nothing at all, or
// ask the gateway at every tick. One line for each, naming the file and why it cannot
// be read, or the file, section, key, value and range:
//   SystemBasic.ini [Account] CollectDataInterval: -5 is out of range (1 or more)
// Empty when a run may go on. Without a gateway id only the files and SystemBasic.ini
// are checked. Nothing is logged.
QStringList CollectionSettingsProblems(const QString& gatewayId);

} // namespace korvex
