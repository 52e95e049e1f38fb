#pragma once
#include "core/common/Setting.h"
#include <QString>
#include <QStringList>

namespace korvex {

// A secret a person wrote into a settings file in the clear is sealed in place (the
// file's one replacement), so that it does not stay readable. True when the key holds
// no plain value any more; false, with the reason, when it could not be sealed (the
// value still reads as itself).
bool SealIfPlain(const Setting<QString>& secret, QString* error);

// At start: the mail password ([Email] Password) and each gateway's website password,
// sealed when they were written by hand. A failure is written to the exception log
// once a process for each key, and returned for the program to say (a key file others
// can read, with how to mend it); the program goes on.
QStringList SealHandWrittenSecrets();

} // namespace korvex
