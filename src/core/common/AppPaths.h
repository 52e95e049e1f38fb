#pragma once
#include <QString>
#include <QStringList>

namespace korvex {

// The application folder holds what the program writes (inifiles/, data/, log/);
// the resource folder holds what ships with it and is only read (Model/, images/,
// help/, the default inifiles/).
//
// The folder rule. The application folder is the first of: the folder --home names;
// the folder KORVEX_HOME names; the executable's folder when it carries its own
// resources (an inifiles/ folder) and can be written, as the build tree and a portable
// copy do; $XDG_DATA_HOME/korvex, or ~/.local/share/korvex when XDG_DATA_HOME is unset
// or not absolute (an installed program). The resource folder is the executable's
// folder when it carries resources, else ../share/korvex from it when that exists.

// What the rule decides on.
struct AppFolderFacts {
    QString homeOption;  // --home; empty when not given
    QString korvexHome;  // KORVEX_HOME
    QString xdgDataHome; // XDG_DATA_HOME
    QString userHome;    // HOME
    QString executableFolder;
    bool executableFolderIsPortable = false; // carries its resources and can be written

    // This process's environment and executable, with the given --home.
    static AppFolderFacts OfThisProcess(const QString& homeOption);
};
// The application folder the rule gives (not made, no trailing separator).
QString ChooseAppDirectory(const AppFolderFacts& facts);
// The resource folder for an executable in this folder.
QString ChooseResourceDirectory(const QString& executableFolder);
// True when the folder holds shipped resources of its own.
bool CarriesResources(const QString& folder);

// Applies the rule for this process and makes the folder; SettingsError when it cannot be made.
void OpenAppDirectory(const QString& homeOption);

// The application folder with its trailing separator; the rule's when none was set.
QString AppDirectory();
// Sets the application folder; created when missing, SettingsError when it cannot be.
void SetAppDirectory(const QString& dir);

// The resource folder with its trailing separator.
QString ResourceDirectory();
void SetResourceDirectory(const QString& dir);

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
