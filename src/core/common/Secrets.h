#pragma once
#include <QString>

namespace korvex {

// Secrets are sealed with libsodium's secretbox under a per-user key kept in
// $XDG_CONFIG_HOME/korvex/secret.key (mode 0600, made on first use). A sealed
// value carries a prefix, so a plain value from an older file still reads as itself.
// Throws SettingsError when the key cannot be read or made: a secret is never stored in the clear.
QString ProtectSecret(const QString& plain);
// Plain values pass through; a sealed value that cannot be opened gives an empty text
// and one exception-log line.
QString RevealSecret(const QString& stored);
bool IsProtectedSecret(const QString& stored);
// Whether a stored value reads as what was written: a plain one, or a sealed one that
// opens with this user's key (nothing is logged).
bool OpensWithThisKey(const QString& stored);
// Where the key file is: $XDG_CONFIG_HOME/korvex/secret.key, or the test's.
QString SecretKeyFilePath();

// Where the key file lives (tests point it at a temporary folder).
void SetSecretKeyFile(const QString& path);

} // namespace korvex
