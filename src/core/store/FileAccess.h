#pragma once
#include <QString>
#include <string>

namespace korvex {

// Whether the store may write a database file: the file and its folder have write
// permission bits and this process may write them. Root too keeps off a file or folder
// without write bits, as it does with the settings files.
bool StoreFileWritable(const QString& path);

// How SQLite is to open a database file it only reads. In a folder that cannot be
// written SQLite cannot make the shared memory of a WAL file, so such a file, with no
// log beside it, is opened as one that does not change (nothing can write it there).
struct ReadOnlyOpening {
    std::string name;
    int flags = 0;
};
ReadOnlyOpening ReadOnlyOpen(const QString& path);

} // namespace korvex
