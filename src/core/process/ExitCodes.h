#pragma once

namespace korvex {

// What every Korvex program tells its caller (a shell, a service manager) when it ends.
enum ExitCode : int {
    ExitDone = 0,
    ExitWrongUsage = 1,  // the command line is wrong; running again will not help
    ExitFailure = 2,     // a failure at run time: no folder, no gateway, the store failed
    ExitFolderInUse = 3, // another Korvex program holds the application folder
};

} // namespace korvex
