#pragma once
#include "core/common/Setting.h"
#include <QString>
#include <stdexcept>

namespace korvex {

// The checks of the sections a feature reads whole ([Mqtt], [Forward]): their keys are
// texts, and a value the feature cannot use stops it with a message that names the key.
class BadSetting : public std::runtime_error {
public:
    explicit BadSetting(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// "[Section] Key".
QString SettingName(const Setting<QString>& key);
// The stored text without the blanks around it.
QString TrimmedSetting(const Setting<QString>& key);
// "true"/"false" in any case, or a number.
bool FlagSetting(const Setting<QString>& key);
// A file named absolute or inside the application folder, that can be read; empty when the key is.
QString ReadableFileSetting(const Setting<QString>& key);
// A secret key's value. One written there by hand in plain text is sealed in place at
// once, so that it does not stay in the clear; one sealed under another user's key is
// refused rather than taken for empty.
QString SealedSecretSetting(const Setting<QString>& key);

} // namespace korvex
