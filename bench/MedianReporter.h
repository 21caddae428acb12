#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

// Prints the runs as usual and keeps, per run, the real time per iteration
// (the median when runs are repeated) and its counters, so that a benchmark
// can print ratios of runs measured in the same process afterwards.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // The real time of "name/args", or 0 when it did not run (filtered out).
    [[nodiscard]] double realTime(const std::string& name, const std::string& args) const
    {
        const auto it = m_realTimes.find(name + "/" + args);
        return it == m_realTimes.end() ? 0.0 : it->second;
    }

    // A counter set by any run with these arguments.
    [[nodiscard]] std::optional<double> counter(const std::string& args, const std::string& name) const
    {
        const auto it = m_counters.find(args + "#" + name);
        return it == m_counters.end() ? std::nullopt : std::optional<double>(it->second);
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            const std::string name = run.run_name.str();
            m_realTimes[name] = run.GetAdjustedRealTime();
            const std::string args = name.substr(name.find('/') + 1);
            for (const auto& [counterName, value] : run.counters)
                m_counters[args + "#" + counterName] = value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::map<std::string, double> m_realTimes;
    std::map<std::string, double> m_counters;
};
