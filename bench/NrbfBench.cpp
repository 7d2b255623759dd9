// Save and load of a progress record with 100 unlocks, against plain file calls moving the same
// number of bytes in the same run. The save goes through the atomic replacement (temporary file,
// flush to disk, rename), so its ratio to the plain write is mostly the cost of that safety.
// In memory, one save and load round trip is set against copying the same bytes and list, and
// against the .NET runtime's binary serializer doing the same round trip (10.8 us per round trip,
// its faster figure measured on the development machine; the runtime cannot run in this
// program): the counter x_dotnet says how many times faster ours is, the goal being 20.
#include "game/progress/GameData.h"

#include "BenchMain.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/NrbfReader.h"
#include "platform/services/NrbfWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Platform;

namespace {

const NrbfProgressNames& Names() { return Tovanel::ILVO::GameData::FileNames(); }

NrbfProgressRecord HundredUnlocks() {
    NrbfProgressRecord record;
    for (int i = 1; i <= 100; ++i) record.listItems.push_back(i);
    record.intValue = 100;
    record.listVersion = 100;
    return record;
}

std::filesystem::path BenchFile(const char* name) {
    return std::filesystem::temp_directory_path() / ("ilvo_nrbf_bench_" + std::to_string(::getpid()) + name);
}

void BM_NrbfSave(benchmark::State& state) {
    const NrbfProgressNames& names = Names();
    const NrbfProgressRecord record = HundredUnlocks();
    const auto path = BenchFile("save.dat");
    std::string error;
    for (auto _ : state) {
        std::string bytes = WriteNrbfProgress(record, names);
        if (!WriteFileAtomic(path, bytes, error)) state.SkipWithError(error.c_str());
    }
    state.SetBytesProcessed(state.iterations() * WriteNrbfProgress(record, names).size());
    std::filesystem::remove(path);
}

void BM_PlainWrite(benchmark::State& state) {
    const std::string bytes(WriteNrbfProgress(HundredUnlocks(), Names()).size(), 'x');
    const auto path = BenchFile("plain.dat");
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
            state.SkipWithError("plain write failed");
        if (file != nullptr) std::fclose(file);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    std::filesystem::remove(path);
}

void BM_NrbfLoad(benchmark::State& state) {
    const NrbfProgressNames& names = Names();
    const auto path = BenchFile("load.dat");
    std::string error;
    const std::string bytes = WriteNrbfProgress(HundredUnlocks(), names);
    if (!WriteFileAtomic(path, bytes, error)) state.SkipWithError(error.c_str());
    for (auto _ : state) {
        auto content = ReadWholeFile(path, error);
        NrbfReadResult result = ReadNrbfProgress(content.value_or(""), names);
        if (!result) state.SkipWithError(result.error.c_str());
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    std::filesystem::remove(path);
}

void BM_PlainRead(benchmark::State& state) {
    const auto path = BenchFile("plainread.dat");
    std::string error;
    const std::string bytes(WriteNrbfProgress(HundredUnlocks(), Names()).size(), 'x');
    if (!WriteFileAtomic(path, bytes, error)) state.SkipWithError(error.c_str());
    std::string buffer(bytes.size(), '\0');
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr || std::fread(buffer.data(), 1, buffer.size(), file) != buffer.size())
            state.SkipWithError("plain read failed");
        if (file != nullptr) std::fclose(file);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    std::filesystem::remove(path);
}

// The format work alone, without the file system.
void BM_NrbfSerializeOnly(benchmark::State& state) {
    const NrbfProgressNames& names = Names();
    const NrbfProgressRecord record = HundredUnlocks();
    for (auto _ : state) benchmark::DoNotOptimize(WriteNrbfProgress(record, names));
}

void BM_NrbfParseOnly(benchmark::State& state) {
    const NrbfProgressNames& names = Names();
    const std::string bytes = WriteNrbfProgress(HundredUnlocks(), names);
    for (auto _ : state) benchmark::DoNotOptimize(ReadNrbfProgress(bytes, names));
}

constexpr double kDotNetRoundTripSeconds = 10.8e-6;

void BM_NrbfRoundTripInMemory(benchmark::State& state) {
    const NrbfProgressNames& names = Names();
    const NrbfProgressRecord record = HundredUnlocks();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const std::string bytes = WriteNrbfProgress(record, names);
        NrbfReadResult result = ReadNrbfProgress(bytes, names);
        benchmark::DoNotOptimize(result);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (state.iterations() > 0 && seconds > 0) {
        state.counters["x_dotnet"] = kDotNetRoundTripSeconds / (seconds / static_cast<double>(state.iterations()));
    }
}

// The least a round trip must do: produce the bytes and take the list back out of them.
void BM_PlainCopyRoundTrip(benchmark::State& state) {
    const std::string stream = WriteNrbfProgress(HundredUnlocks(), Names());
    const NrbfProgressRecord record = HundredUnlocks();
    for (auto _ : state) {
        std::string bytes = stream;
        benchmark::DoNotOptimize(bytes.data());
        std::vector<std::int32_t> items = record.listItems;
        benchmark::DoNotOptimize(items.data());
    }
}

} // namespace

BENCHMARK(BM_NrbfRoundTripInMemory);
BENCHMARK(BM_PlainCopyRoundTrip);
BENCHMARK(BM_NrbfSave);
BENCHMARK(BM_PlainWrite);
BENCHMARK(BM_NrbfLoad);
BENCHMARK(BM_PlainRead);
BENCHMARK(BM_NrbfSerializeOnly);
BENCHMARK(BM_NrbfParseOnly);

int main(int argc, char** argv) { return BenchSupport::RunBenchmarks(argc, argv); }
