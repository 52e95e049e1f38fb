#pragma once
#include <benchmark/benchmark.h>
#include <map>
#include <string>

namespace korvex::bench {

// The console report, then for every benchmark whose name ends in /store the ratio of
// its time to the one that ends in /raw under the same name (and to /best, where a
// query has a better plan than the store's statements): what the store adds to its
// statements, and what its statements lose against that plan. With repetitions the
// medians are taken.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::map<std::string, std::map<std::string, double>> m_times; // name without its side -> side -> ns
};

} // namespace korvex::bench
