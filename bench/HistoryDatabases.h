#pragma once
// The history databases the benchmarks query: 3 meters (meter 3 generation) with
// 30-second samples and minute, hour, day, week, month and year rows from 2008 on,
// generated once into bench-data/ of the build folder and kept between runs.
#include <QDateTime>
#include <QString>
#include <string>

namespace korvex::bench {

constexpr int QueryMeters = 3;
extern const QDateTime DataStart;

QString DataPath(const QString& gatewayId);
std::string Utf8(const QString& s);

// The generated curves, in kW.
double LoadPower(int meter, int minuteOfDay);
double SolarPower(int minuteOfDay);
int MeterType(int meter);

// The gateway of the history of that many years, and its end.
QString HistoryGateway(int years);
QDateTime HistoryEnd(int years);
// Writes the history when its file is not there yet.
void GenerateHistory(int years);

// Generates the history when needed, sets the clock just after its last sample and
// makes its gateway the selected one.
void UseHistory(int years);

// The moment the views ask about: the end of the history.
QDateTime Latest(int years);
// Half-way through the history, between two samples.
QDateTime Middle(int years);

// Runs the benchmarks of the command line in the bench-data folder of the build.
int RunBenchmarks(int argc, char** argv);

} // namespace korvex::bench
