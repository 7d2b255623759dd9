#pragma once
// The console report, plus every run's time kept by name so that a program can print its figures
// as ratios against a baseline measured in the same run.

#include "ConsoleOptions.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace BenchSupport {

class RatioReporter final : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            // Times are kept in nanoseconds whatever unit a benchmark reports in.
            nanos_[r.benchmark_name()] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    /// The mean real time of one iteration of the named run (as the report names it), if it ran.
    [[nodiscard]] std::optional<double> Nanos(const std::string& name) const {
        auto it = nanos_.find(name);
        if (it == nanos_.end()) return std::nullopt;
        return it->second;
    }

    /// measured / baseline, when both ran.
    [[nodiscard]] std::optional<double> Ratio(const std::string& measured, const std::string& baseline) const {
        const auto m = Nanos(measured);
        const auto b = Nanos(baseline);
        if (!m || !b || *b <= 0.0) return std::nullopt;
        return *m / *b;
    }

    /// Prints "what: 1.23x (measured / baseline)" and returns the ratio, when both ran.
    std::optional<double> PrintRatio(const char* what, const std::string& measured, const std::string& baseline) const {
        const auto ratio = Ratio(measured, baseline);
        if (ratio) std::printf("%s: %.2fx (%s / %s)\n", what, *ratio, measured.c_str(), baseline.c_str());
        return ratio;
    }

    /// Every run's time by name.
    [[nodiscard]] const std::map<std::string, double>& AllNanos() const { return nanos_; }

private:
    std::map<std::string, double> nanos_;
};

} // namespace BenchSupport
