#include "RatioReporter.h"
#include <cstdio>

namespace korvex::bench {

namespace {

// "Query/LatestRow/meter/1y/store" -> "Query/LatestRow/meter/1y", "store".
std::pair<std::string, std::string> NameAndSide(const std::string& name)
{
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return {name, std::string()};
    return {name.substr(0, slash), name.substr(slash + 1)};
}

std::string Shown(double ns)
{
    char text[32];
    if (ns >= 1e6)
        std::snprintf(text, sizeof text, "%.3g ms", ns / 1e6);
    else
        std::snprintf(text, sizeof text, "%.3g us", ns / 1e3);
    return text;
}

} // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
            continue;
        // The name as registered, without the iterations or repetitions asked for.
        benchmark::BenchmarkName bare = run.run_name;
        bare.min_time = bare.min_warmup_time = bare.iterations = bare.repetitions = bare.time_type = bare.threads = {};
        const auto [name, side] = NameAndSide(bare.str());
        const double ns = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        // A median, once there is one, stands for the repetitions.
        if (run.run_type == Run::RT_Aggregate || !m_times[name].count(side))
            m_times[name][side] = ns;
    }
}

void RatioReporter::Finalize()
{
    bool header = false;
    for (const auto& [name, sides] : m_times) {
        const auto raw = sides.find("raw");
        if (raw == sides.end())
            continue;
        for (const auto& [side, ns] : sides) {
            if (side == "raw")
                continue;
            if (!header) {
                std::printf("\n%-56s %10s %10s %8s %19s\n", "ratios", "time", "raw", "ratio", "best plan, ratio");
                header = true;
            }
            const auto best = sides.find("best");
            std::string toBest;
            if (best != sides.end() && side != "best") {
                char ratio[16];
                std::snprintf(ratio, sizeof ratio, "%8.2f", ns / best->second);
                toBest = Shown(best->second) + ratio;
            }
            std::printf("%-56s %10s %10s %8.2f %19s\n", (name + "/" + side).c_str(), Shown(ns).c_str(),
                        Shown(raw->second).c_str(), ns / raw->second, toBest.c_str());
        }
    }
    ConsoleReporter::Finalize();
}

} // namespace korvex::bench
