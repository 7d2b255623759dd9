// Feeds arbitrary bytes to the localisation table: decoding (byte-order marks, invalid UTF-8),
// the CSV reader and the per-language containers with their lookups. The reader's answers must
// agree with each other for every input.
#include "framework/localization/CSVReader.h"
#include "framework/localization/LocalizationTable.h"

#include "platform/services/Log.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// Runs one input through decoding, parsing and lookups. A broken agreement ends in abort, which
// libFuzzer reports as a crash together with the input; results cast to void are only fetched to
// exercise the code.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The static's initialiser runs once per process, on the first input, and keeps log lines off
    // stderr for the later ones.
    static const bool quiet = [] {
        Platform::Log::SetStderrEnabled(false);
        return true;
    }();
    (void)quiet;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    int badLine = 0;
    std::string text = Tovanel::Framework::CSVReader::DecodeText(bytes, badLine);
    Tovanel::Framework::CSVReader reader;
    reader.LoadFromString(text, "fuzz.csv");

    const auto headers = reader.Headers();
    if (static_cast<int>(headers.size()) < reader.ColumnCount()) std::abort();
    // Each listed header must lead to a column, and each row of that column to a line number that
    // is not negative. GetCell is then tried on row 0, which may not exist, and on the row index
    // equal to Length().
    for (const std::string& name : headers) {
        const auto* column = reader.GetColumn(name);
        if (!column) std::abort();
        for (int row = 0; row < static_cast<int>(column->size()); ++row) {
            if (reader.LineOfRow(row) < 0) std::abort();
        }
        (void)reader.GetCell(0, name);
        (void)reader.GetCell(reader.Length(), name);
    }

    Tovanel::Framework::LocalizationTable table;
    // False without a key column, in which case there are no containers to check.
    if (table.SetupLocalizations(reader)) {
        const auto* keys = reader.GetColumn(Tovanel::Framework::LocalizationTable::kKeyColumn);
        for (Platform::Language language : table.GetAvailableLanguages()) {
            if (!table.FindContainer(language)) std::abort();
            // The cap of 16 keys bounds the lookups for each language, however long the table is.
            for (std::size_t i = 0; keys && i < keys->size() && i < 16; ++i)
                (void)table.GetTranslation((*keys)[i], language);
            (void)table.GetTranslation("", language);
        }
    }
    return 0;
}
