// Parsing the localisation table against a plain byte scan of the same text (the table reader
// should reach at least 35 % of the scan's speed), a very wide header, and key lookups.
#include "framework/localization/CSVReader.h"
#include "framework/localization/LanguageTable.h"
#include "framework/localization/LocalizationTable.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace Tovanel::Framework;

namespace {

constexpr int kRows = 10000;
constexpr int kLookups = 1000;

// Header "Key" plus the nine language codes: 10 columns. Every fourth cell is quoted and holds
// a comma, every tenth a line feed and a doubled quote, as stories and dialogue do.
const std::string& TableText() {
    static const std::string text = [] {
        std::string t = "Key";
        for (const LanguageRow& row : LanguageTable()) {
            t += ',';
            t += row.code;
        }
        t += '\n';
        for (int r = 0; r < kRows; ++r) {
            t += "KEY_" + std::to_string(r);
            for (int c = 0; c < 9; ++c) {
                const int n = r * 9 + c;
                if (n % 10 == 0) {
                    t += ",\"A line of text, then \"\"quoted\"\"\nand a second line " + std::to_string(n) + "\"";
                } else if (n % 4 == 0) {
                    t += ",\"Some words, with a comma " + std::to_string(n) + "\"";
                } else {
                    t += ",Plain translated words " + std::to_string(n);
                }
            }
            t += '\n';
        }
        return t;
    }();
    return text;
}

void BM_PlainScan(benchmark::State& state) {
    const std::string& text = TableText();
    for (auto _ : state) {
        // The least any parser must do: look at every byte and notice the special ones.
        std::size_t specials = 0;
        for (const char c : text) {
            specials += c == ',' || c == '\n' || c == '"' || c == '\r';
        }
        benchmark::DoNotOptimize(specials);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PlainScan);

void BM_ParseTable(benchmark::State& state) {
    const std::string& text = TableText();
    CSVReader reader;
    for (auto _ : state) {
        reader.LoadFromString(text);
        benchmark::DoNotOptimize(reader.Length());
    }
    if (reader.Length() != kRows) {
        state.SkipWithError("the table did not parse to its row count");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseTable);

void BM_ParseAndBuildContainers(benchmark::State& state) {
    const std::string& text = TableText();
    CSVReader reader;
    LocalizationTable table;
    for (auto _ : state) {
        reader.LoadFromString(text);
        benchmark::DoNotOptimize(table.SetupLocalizations(reader));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseAndBuildContainers);

// A header of 80,000 column names and one data line: the header check must stay linear in the
// number of columns. Baseline: the plain byte scan of the same text.
const std::string& WideText() {
    static const std::string text = [] {
        std::string header, row;
        for (int k = 0; k < 80000; ++k) {
            header += (k ? ",COLUMN_" : "COLUMN_") + std::to_string(k);
            row += (k ? "," : "") + std::to_string(k);
        }
        return header + "\n" + row + "\n";
    }();
    return text;
}

void BM_PlainScanWideHeader(benchmark::State& state) {
    const std::string& text = WideText();
    for (auto _ : state) {
        std::size_t specials = 0;
        for (const char c : text) specials += c == ',' || c == '\n' || c == '"' || c == '\r';
        benchmark::DoNotOptimize(specials);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PlainScanWideHeader)->Unit(benchmark::kMillisecond);

void BM_ParseWideHeader(benchmark::State& state) {
    const std::string& text = WideText();
    CSVReader reader;
    for (auto _ : state) {
        reader.LoadFromString(text);
        benchmark::DoNotOptimize(reader.Length());
    }
    if (reader.Headers().size() != 80000) state.SkipWithError("the header did not parse to its column count");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseWideHeader)->Unit(benchmark::kMillisecond)->Iterations(3);

struct LookupFixture {
    CSVReader reader;
    LocalizationTable table;
    std::vector<std::string> keys;
    LookupFixture() {
        reader.LoadFromString(TableText());
        (void)table.SetupLocalizations(reader);
        for (int k = 0; k < kLookups; ++k) {
            keys.push_back("KEY_" + std::to_string((k * 7919) % kRows));
        }
    }
};

const LookupFixture& Lookups() {
    static const LookupFixture fixture;
    return fixture;
}

void BM_Lookup1000Keys(benchmark::State& state) {
    const LookupFixture& f = Lookups();
    const auto language = static_cast<Platform::Language>(state.range(0));
    for (auto _ : state) {
        std::size_t total = 0;
        for (const std::string& key : f.keys) {
            total += f.table.GetTranslation(key, language).size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLookups);
}
BENCHMARK(BM_Lookup1000Keys)
    ->Arg(static_cast<int>(Platform::Language::ChineseTraditional)) // the last container
    ->Arg(static_cast<int>(Platform::Language::Korean)); // no container: the marker text

void BM_Lookup1000KeysWithoutCopy(benchmark::State& state) {
    const LookupFixture& f = Lookups();
    const LocalizationContainer* container = f.table.FindContainer(Platform::Language::ChineseTraditional);
    for (auto _ : state) {
        std::size_t total = 0;
        for (const std::string& key : f.keys) {
            total += container->FindTranslation(key)->size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLookups);
}
BENCHMARK(BM_Lookup1000KeysWithoutCopy);

} // namespace

int main(int argc, char** argv) { return BenchSupport::RunBenchmarks(argc, argv); }
