#pragma once
// The start of a benchmark program: the game's types registered as ilvo registers them, then
// the benchmarks the command line selects, reported by the library's own console reporter.

#include "game/GameTypes.h"

#include <benchmark/benchmark.h>

namespace BenchSupport {

/// The whole main of a program that needs no reporter or set-up of its own.
inline int RunBenchmarks(int argc, char** argv) {
    Tovanel::ILVO::RegisterGameTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchSupport
