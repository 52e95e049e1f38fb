#pragma once
#include <QString>
#include <QStringList>

namespace korvex {

// The application folder holds what the program writes (inifiles/, data/, log/);
// the resource folder holds what ships with it and is only read (Model/, images/,
// help/, the default inifiles/). Both default to the executable's folder; an
// installed program finds its resources in <prefix>/share/korvex.

// The application folder with its trailing separator.
QString AppDirectory();
// Sets the application folder (from --home); created when missing, SettingsError when it cannot be.
void SetAppDirectory(const QString& dir);

// The resource folder with its trailing separator.
QString ResourceDirectory();
void SetResourceDirectory(const QString& dir);

// Takes "--home DIR" (or "--home=DIR") out of the arguments and applies it;
// returns the other arguments. Throws SettingsError when DIR is missing or cannot be created.
QStringList ApplyHomeOption(const QStringList& arguments);

// Resolves a relative path ("images/Connect.bmp") inside a folder, matching every
// component without regard to case. When nothing matches, the path as given inside the folder.
QString ResolveNoCase(const QString& folder, const QString& relativePath);

// Paths of files in the two folders, resolved with ResolveNoCase.
QString AppFilePath(const QString& relativePath);
QString ResourceFilePath(const QString& relativePath);

// inifiles/<fileName> in the application folder; a missing file is first seeded
// from the resource folder's default when there is one.
QString SettingsFilePath(const QString& fileName);

} // namespace korvex
