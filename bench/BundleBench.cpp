// The longest single poll of a bundle download that completes with a 50 MB bundle, against the
// same finishing work (checksum, opening the archive, MD5, the cache write with its flush) done in
// one call, as a frame that finishes the download itself would do it. Both rows report the time
// of that one longest call; the ratio is what the worker thread takes off the frame.
#include "game/GameTypes.h"

#include "platform/services/AssetBundle.h"
#include "platform/services/AssetBundleCache.h"
#include "platform/services/AssetBundleRequest.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/BundlePacker.h"
#include "platform/services/ChunkedBytes.h"
#include "platform/services/Crc32.h"
#include "platform/services/Log.h"
#include "platform/services/Md5.h"
#include "platform/services/WebRequest.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <type_traits>
#include <unistd.h>

using namespace Platform;
using Clock = std::chrono::steady_clock;

namespace {

// Divides evenly into five entries of 10485760 bytes, and each of those into 8-byte words, so the
// noise loop leaves no zero bytes at the end.
constexpr std::size_t kBundleBytes = 50u * 1024u * 1024u;

// The process id keeps two runs at the same time out of each other's files; main deletes the whole
// folder at the end.
std::filesystem::path BenchFolder() {
    return std::filesystem::temp_directory_path() / ("ilvo_bundle_bench_" + std::to_string(::getpid()));
}

// Five music-sized entries of noise, which the packer cannot shrink: about 50 MB on disk.
const std::filesystem::path& BundleFile() {
    // Built on the first call and reused afterwards, so both benchmarks work on the same file.
    // They ask for it before their timed loops, which keeps the packing out of the results.
    static const std::filesystem::path file = [] {
        const auto source = BenchFolder() / "source";
        std::filesystem::create_directories(source);
        // A fixed seed gives the same bytes, and so the same work, on every run.
        std::mt19937_64 rng(7);
        std::string error;
        for (int i = 0; i < 5; ++i) {
            std::string bytes(kBundleBytes / 5, '\0');
            for (std::size_t k = 0; k + 8 <= bytes.size(); k += 8) {
                const std::uint64_t v = rng();
                std::memcpy(bytes.data() + k, &v, 8);
            }
            (void)WriteFileAtomic(source / ("Level" + std::to_string(i + 1) + ".ogg"), bytes, error);
        }
        const auto zip = BenchFolder() / "music";
        if (!PackBundleFolder(source, zip, error)) std::fprintf(stderr, "cannot pack: %s\n", error.c_str());
        return zip;
    }();
    return file;
}

void BM_LongestPollOfACompletingDownload(benchmark::State& state) {
    std::string error;
    const std::string bytes = ReadWholeFile(BundleFile(), error).value_or("");
    const std::uint32_t checksum = Crc32(bytes);
    int run = 0;
    for (auto _ : state) {
        // A new folder for each iteration, so that no bundle stored by an earlier one can be found
        // in the cache.
        const auto cacheFolder = BenchFolder() / ("cache" + std::to_string(run++));
        AssetBundleCache cache(cacheFolder);
        AssetBundleRequestDef def;
        // A file address takes the network out of the measurement.
        def.url = "file://" + BundleFile().string();
        def.checksum = checksum;
        AssetBundleRequest request(def, cache);
        Clock::duration longest{};
        int polls = 0;
        int longestAt = 0;
        while (!request.IsDone()) {
            // The clock covers Poll alone. The wait further down lies outside it, as a game's
            // frame would do other work between two polls.
            const auto start = Clock::now();
            request.Poll();
            const auto took = Clock::now() - start;
            ++polls;
            if (took > longest) {
                longest = took;
                longestAt = polls;
            }
            if (!request.IsDone()) request.WaitForActivity(std::chrono::milliseconds(1));
        }
        // Overwritten in each iteration, so the table shows the counts of the last one.
        state.counters["polls"] = polls;
        state.counters["longest_at_poll"] = longestAt;
        if (request.Result() != AssetBundleResult::Success) state.SkipWithError(request.Error().c_str());
        // Reports the longest poll in place of the elapsed time. This takes effect only because
        // the benchmark is registered with UseManualTime.
        state.SetIterationTime(std::chrono::duration<double>(longest).count());
        std::filesystem::remove_all(cacheFolder);
    }
}

void BM_FinishingWorkInOneCall(benchmark::State& state) {
    std::string error;
    const std::string bytes = ReadWholeFile(BundleFile(), error).value_or("");
    const std::uint32_t expected = Crc32(bytes);
    int run = 0;
    for (auto _ : state) {
        const auto cacheFolder = BenchFolder() / ("inline" + std::to_string(run++));
        AssetBundleCache cache(cacheFolder);
        // Copied before the clock starts, so the copy is not charged to the finishing work.
        std::string body = bytes; // the download's body, as the request holds it
        const auto start = Clock::now();
        // The sum always matches, as both come from the same bytes; the line is here for the time
        // it takes.
        if (Crc32(body) != expected) state.SkipWithError("checksum");
        auto bundle = AssetBundle::OpenBytes(body, "music", error);
        if (!bundle) state.SkipWithError(error.c_str());
        const BundleVersion version(Md5(body));
        if (!cache.Store("music", version, body, error)) state.SkipWithError(error.c_str());
        // The clock is read before the clean-up, so deleting the cache folder is not counted.
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        benchmark::DoNotOptimize(bundle);
        std::filesystem::remove_all(cacheFolder);
    }
}

// The longest single hand-over of 16 KiB while a body without a declared length grows to the
// 256 MiB download limit: kept in one string that grows by doubling (the baseline) against the
// chunks a download keeps. The ratio is the frame time taken off the polling thread.
template <class Body>
void LongestHandOver(benchmark::State& state) {
    constexpr std::size_t kPiece = 16 * 1024;
    const std::string piece(kPiece, 'x');
    for (auto _ : state) {
        Body body;
        Clock::duration longest{};
        for (std::size_t taken = 0; taken < WebRequestOptions::kDefaultMaxBodyBytes; taken += kPiece) {
            const auto start = Clock::now();
            if constexpr (std::is_same_v<Body, std::string>)
                body.append(piece);
            else
                body.Append(piece);
            longest = std::max(longest, Clock::now() - start);
        }
        benchmark::DoNotOptimize(body);
        state.SetIterationTime(std::chrono::duration<double>(longest).count());
    }
}

void BM_LongestHandOverGrowingOneString(benchmark::State& state) { LongestHandOver<std::string>(state); }
void BM_LongestHandOverIntoChunks(benchmark::State& state) { LongestHandOver<ChunkedBytes>(state); }

} // namespace

BENCHMARK(BM_LongestHandOverGrowingOneString)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LongestHandOverIntoChunks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LongestPollOfACompletingDownload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FinishingWorkInOneCall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    Tovanel::ILVO::RegisterGameTypes();
    Log::SetStderrLevel(LogType::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Removes the source entries and the packed bundle, which both benchmarks share and so cannot
    // delete themselves.
    std::filesystem::remove_all(BenchFolder());
    return 0;
}
