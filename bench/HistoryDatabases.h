#pragma once
// The history databases the benchmarks query: 3 meters (meter 3 generation) with
// 30-second samples and minute, hour, day, week, month and year rows from 2008 on,
// in the store's current layout as the store writes it (its template, the spans of
// each type, no statistics); and a month of the same samples in the first layout, for
// the migration. Generated once into bench-data/ of the build folder and kept between
// runs, shared by every benchmark program: a file's name stands for one content.
#include <QDateTime>
#include <QString>
#include <string>

namespace korvex::bench {

constexpr int QueryMeters = 3;
extern const QDateTime DataStart;

QString DataPath(const QString& gatewayId);
// Closes the store's connections and removes the gateway's file, its log, its shared
// memory and its migration backup.
void RemoveDatabase(const QString& gatewayId);
std::string Utf8(const QString& s);
// A time as the store writes it, for binding.
std::string Text(const QDateTime& t);

// A load meter's generated power, in kW.
double LoadPower(int meter, int minuteOfDay);

// The gateway of the history of that many years, and its end.
QString HistoryGateway(int years);
QDateTime HistoryEnd(int years);
// Writes the history unless its file holds it already; a file of another layout or
// range under its name is made again.
void GenerateHistory(int years);

// Generates the history when needed, sets the clock just after its last sample and
// makes its gateway the selected one.
void UseHistory(int years);

// The moment the views ask about: the newest minute of the history.
QDateTime Latest(int years);

// The history of the insights' benchmark: 8 meters (meter 8 generation) over 5 years of
// the same curves, with minute, hour, day, week, month and year rows but no seconds (no
// insight reads them), and every day's figures rolled up by the store.
constexpr int WideMeters = 8;
constexpr int WideYears = 5;
extern const QString WideGateway;
// Generates it when needed, configures its meters in Network.ini, sets the clock just
// after its last minute and makes its gateway the selected one.
void UseWideHistory();

// The gateway of the first-layout month, and the file of it (not under the gateway's
// name: a migration replaces that one), made when it is not there yet.
extern const QString FirstLayoutGateway;
QString FirstLayoutMonth();

// Makes the bench-data folder of the build the application folder, with the build's
// resources.
void UseBenchFolders();
// Runs the benchmarks of the command line in the bench-data folder of the build, and
// prints the ratios of the store's times to the raw statements' (RatioReporter.h).
int RunBenchmarks(int argc, char** argv);

} // namespace korvex::bench
