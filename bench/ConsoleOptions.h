#pragma once
// The console reporter options the command line asks for. A program that installs its own
// console reporter must pass them on: the library applies --benchmark_color and
// --benchmark_counters_tabular only to the reporter it makes itself.

#include <benchmark/benchmark.h>

#include <string_view>
#include <unistd.h>

namespace BenchSupport {

/// Reads the flags; call before benchmark::Initialize, which removes them from argv.
inline benchmark::ConsoleReporter::OutputOptions ConsoleOptions(int argc, char** argv) {
    bool color = isatty(STDOUT_FILENO) != 0;
    bool tabular = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--benchmark_color=")) {
            const std::string_view value = arg.substr(18);
            if (value == "false" || value == "no" || value == "0" || value == "off") color = false;
            if (value == "true" || value == "yes" || value == "1" || value == "on") color = true;
        } else if (arg == "--benchmark_counters_tabular" || arg == "--benchmark_counters_tabular=true") {
            tabular = true;
        }
    }
    int options = benchmark::ConsoleReporter::OO_None;
    if (color) options |= benchmark::ConsoleReporter::OO_Color;
    if (tabular) options |= benchmark::ConsoleReporter::OO_Tabular;
    return static_cast<benchmark::ConsoleReporter::OutputOptions>(options);
}

} // namespace BenchSupport
