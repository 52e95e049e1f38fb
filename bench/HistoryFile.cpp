// korvex_history_file [years]: writes the benchmarks' history of that many years (3
// when not given) unless bench-data/ holds it already, and prints its database file
// and its gateway id on one line, for the start-up figures of a grown folder
// (tools/screenshots/measure-startup.sh).
#include "HistoryDatabases.h"
#include "core/store/DatabaseFiles.h"
#include <cstdio>
#include <exception>
#include <string>

using namespace korvex;
using namespace korvex::bench;

int main(int argc, char** argv)
{
    try {
        const int years = argc > 1 ? std::stoi(argv[1]) : 3;
        if (years < 1 || years > 10) {
            std::fprintf(stderr, "korvex_history_file: years from 1 to 10\n");
            return 1;
        }
        UseBenchFolders();
        GenerateHistory(years);
        ReleaseDatabaseConnections();
        std::printf("%s %s\n", Utf8(DataPath(HistoryGateway(years))).c_str(), Utf8(HistoryGateway(years)).c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvex_history_file: %s\n", e.what());
        return 2;
    }
}
