/*
 * Turns CSV text into a table that is read by row and column or by column name, and logs a warning
 * or an error when the input is damaged. A resource or file load fetches the bytes, DecodeText
 * makes them UTF-8, and LoadFromString empties the previous table and hands the text to Parse.
 * Parse gathers cell text in one buffer, cellText_, and passes views into it to EndLine, which
 * takes the first line as the header and later ones as rows of cells_. GetCell hands out pointers
 * to those views, so they last only until the next load.
 */
#include "framework/localization/CSVReader.h"

#include "platform/services/AtomicFile.h"
#include "platform/services/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace Tovanel::Framework {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kQuote = '"';
constexpr char kComma = ',';
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Characters that end a run of ordinary text; everything else is copied into the field as is.
constexpr std::array<bool, 256> MakeSpecialTable() {
    std::array<bool, 256> table{};
    // The index goes through unsigned char because a plain char may be signed, and a byte from
    // 0x80 up would then index below the table.
    table[static_cast<unsigned char>(kCarriageReturn)] = true;
    table[static_cast<unsigned char>(kLineFeed)] = true;
    table[static_cast<unsigned char>(kQuote)] = true;
    table[static_cast<unsigned char>(kComma)] = true;
    return table;
}
constexpr std::array<bool, 256> kSpecial = MakeSpecialTable();

// Expects a code point up to 0x10FFFF that is not a surrogate; DecodeUtf16 filters those out
// first. Example: 0x20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence starting at `i`, or 0 when it is ill-formed.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // Only the second byte has a range that depends on the lead byte; later bytes accept 80 to BF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The raised lower bounds for E0 and F0 reject characters written longer than needed: E0
        // 80 AF fails because 80 is below A0. The lowered upper bound for F4 stops at U+10FFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F; // no encoded surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below, which would otherwise run past the end when a sequence is
    // cut off.
    if (i + length > s.size()) {
        return 0;
    }
    if (byte(i + 1) < low || byte(i + 1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// Expects the byte order mark to be removed already. Each lone surrogate and an odd last byte
// become one replacement character; badLine receives the 1-based line of the first of them and is
// left alone if there is none.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian, int& badLine) {
    std::string out;
    out.reserve(bytes.size());
    int line = 1;
    const auto unit = [&](std::size_t k) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(bytes[k]);
        const auto b = static_cast<unsigned char>(bytes[k + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    const auto bad = [&] {
        out += kReplacement;
        if (badLine == 0) badLine = line;
    };
    std::size_t i = 0;
    while (i + 1 < bytes.size()) {
        std::uint32_t code = unit(i);
        i += 2;
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (i + 1 < bytes.size() && unit(i) >= 0xDC00 && unit(i) <= 0xDFFF) {
                // Each half of the pair carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) +
                // 0x200 = 0x1F600.
                code = 0x10000 + ((code - 0xD800) << 10) + (unit(i) - 0xDC00);
                i += 2;
            } else {
                // Only the lone high surrogate is consumed. The unit after it is read again on its
                // own, so a line feed there still counts as a line.
                bad();
                continue;
            }
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            bad();
            continue;
        }
        if (code == static_cast<std::uint32_t>(kLineFeed)) ++line;
        AppendUtf8(out, code);
    }
    if (i < bytes.size()) {
        bad(); // an odd trailing byte
    }
    return out;
}

} // namespace

CSVReader::CSVReader(ResourceTextSource resources) : resources_(std::move(resources)) {}

bool CSVReader::LoadFromResources(std::string_view fileName) {
    std::optional<std::string> text;
    // An empty resource source is treated like a missing resource: the load fails with the same
    // error.
    if (resources_) {
        text = resources_(fileName);
    }
    if (!text) {
        // Loading empty text drops the rows of an earlier load, so a failed load never leaves old
        // data behind, and it records the new source name.
        LoadFromString({}, fileName);
        Platform::Log::Error(fmt::format("CSV: no packaged text resource named '{}'; the table stays empty", fileName));
        return false;
    }
    return LoadDecoded(*text, fileName);
}

bool CSVReader::LoadFromFile(const std::filesystem::path& fileName) {
    std::string error;
    const std::optional<std::string> bytes = Platform::ReadWholeFile(fileName, error);
    if (!bytes) {
        LoadFromString({}, fileName.string());
        Platform::Log::Error(
            fmt::format("CSV: cannot read '{}' ({}); the table stays empty", fileName.string(), error));
        return false;
    }
    return LoadDecoded(*bytes, fileName.string());
}

// Bad bytes cause a warning but not a failure, so this returns true even then. The decoded text
// may die on return because Parse copies the cell characters into cellText_.
bool CSVReader::LoadDecoded(std::string_view bytes, std::string_view sourceName) {
    int badLine = 0;
    const std::string text = DecodeText(bytes, badLine);
    if (badLine != 0) {
        Platform::Log::Warning(fmt::format(
            "CSV '{}': invalid UTF-8 from line {} on; the bad bytes were replaced with U+FFFD", sourceName, badLine));
    }
    LoadFromString(text, sourceName);
    return true;
}

// The byte order mark selects the encoding, and input without one is read as UTF-8. The mark is
// stripped; otherwise it would become part of the first column's name.
std::string CSVReader::DecodeText(std::string_view bytes, int& badLine) {
    badLine = 0;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        return DecodeUtf16(bytes.substr(2), false, badLine);
    }
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
        static_cast<unsigned char>(bytes[1]) == 0xFF) {
        return DecodeUtf16(bytes.substr(2), true, badLine);
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    std::string out;
    out.reserve(bytes.size());
    int line = 1;
    // Start of the well-formed stretch not yet copied to out. Good bytes are only stepped over and
    // are appended in one piece at the next bad byte or at the end.
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            if (c == static_cast<unsigned char>(kLineFeed)) ++line;
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(bytes, i);
        if (length != 0) {
            i += length;
            continue;
        }
        out.append(bytes.substr(runStart, i - runStart));
        out += kReplacement;
        if (badLine == 0) badLine = line;
        // Skips one byte only, so a good character right after a bad byte survives. A sequence cut
        // off after two of its three bytes therefore gives two replacement characters.
        ++i;
        runStart = i;
    }
    out.append(bytes.substr(runStart));
    return out;
}

// Takes text that is already UTF-8 and does not check it. Everything derived from the old text is
// cleared together, since cells_ holds views into cellText_ and the cached columns belong to the
// old header.
void CSVReader::LoadFromString(std::string_view fileContents, std::string_view sourceName) {
    sourceName_ = std::string(sourceName);
    names_.clear();
    nameIndex_.clear();
    cellText_.clear();
    cells_.clear();
    columnLengths_.clear();
    fieldTargets_.clear();
    rowLines_.clear();
    copiedColumns_.clear();
    lineCounter_ = 0;
    Parse(fileContents);
}

void CSVReader::Parse(std::string_view text) {
    // Every character of the text adds at most one character to a cell, so the buffer never
    // moves while the views into it are taken.
    cellText_.reserve(text.size() + 1);
    std::vector<std::string_view> fields;
    std::size_t fieldStart = 0;
    bool insideQuotes = false;
    std::size_t quoteAt = 0; // where the quoted part of the current cell opened
    int quoteLine = 0;
    // The first quoted part closed by a quote that an ordinary character follows: in a table
    // with a closing quote missing, this is where the quotes fall out of step.
    std::size_t brokenAt = 0;
    std::size_t brokenClose = 0;
    std::size_t brokenRecordStart = 0;
    int brokenLine = 0;
    std::size_t recordStart = 0; // where the current table line starts in the text
    int textLine = 1; // 1-based line of the character being read
    int recordLine = 1; // line on which the current table line started
    const std::size_t count = text.size();

    // Closes the current cell as the part of cellText_ written since fieldStart. For the line
    // a,"b,c" the buffer becomes ab,c and the views cover offset 0, length 1 (a) and offset 1,
    // length 3 (b,c).
    const auto endField = [&](bool lineEnds) {
        fields.emplace_back(cellText_.data() + fieldStart, cellText_.size() - fieldStart);
        fieldStart = cellText_.size();
        if (lineEnds) {
            EndLine(fields, recordLine);
            fields.clear();
            // The line feed has already been counted here, so this is the line on which the next
            // record starts, even when the finished one spanned several lines.
            recordLine = textLine;
        }
    };

    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[i];
        const bool last = i + 1 == count;
        if (!kSpecial[static_cast<unsigned char>(c)]) {
            // Copy the whole run of ordinary characters at once.
            std::size_t end = i + 1;
            while (end < count && !kSpecial[static_cast<unsigned char>(text[end])]) {
                ++end;
            }
            cellText_.append(text.data() + i, end - i);
            // The loop's own increment then lands on the special character that ended the run.
            i = end - 1;
            continue;
        }
        // Carriage returns are dropped everywhere, also inside quotes, so CR LF acts as a plain
        // line feed and a lone CR does not end a line.
        if (c == kCarriageReturn) {
            continue;
        }
        if (c == kQuote) {
            if (!insideQuotes) {
                insideQuotes = true;
                quoteAt = i;
                quoteLine = textLine;
            } else if (!last && text[i + 1] == kQuote) {
                // Two quotes inside a quoted cell stand for one: "a""b" yields a"b. The second is
                // skipped so that it does not close the cell.
                cellText_ += kQuote;
                ++i;
            } else if (!last) {
                insideQuotes = false;
                const char next = text[i + 1];
                // Only the first suspicious close is remembered, and it is used only if the text
                // ends inside quotes. A cell such as "a"b in a balanced table reads as ab without
                // a warning.
                if (brokenLine == 0 && next != kComma && next != kLineFeed && next != kCarriageReturn) {
                    brokenAt = quoteAt;
                    brokenClose = i;
                    brokenRecordStart = recordStart;
                    brokenLine = quoteLine;
                }
            } else {
                insideQuotes = false;
                // The text ends with this closing quote, so the line is finished here. The check
                // after the loop would miss a last line holding just an empty quoted cell, which
                // adds neither a field nor a character.
                endField(true);
            }
            continue;
        }
        // A comma or a line feed.
        if (c == kLineFeed) {
            // Counted before the quote test, so line feeds inside quoted cells also advance the
            // line number used in messages.
            ++textLine;
        }
        if (insideQuotes) {
            cellText_ += c;
            continue;
        }
        endField(c == kLineFeed || last);
        // Set only at line feeds outside quotes, so a text cut from recordStart begins outside
        // quotes, as CountLines requires.
        if (c == kLineFeed) recordStart = i + 1;
    }
    // The record still open here is not stored; rows that were already ended stay in the table.
    if (insideQuotes) {
        if (brokenLine != 0) {
            ReportBrokenCell(text, brokenRecordStart, brokenAt, brokenClose, brokenLine);
        } else {
            ReportUnclosedQuote(text, quoteAt, quoteLine);
        }
    } else if (!fields.empty() || fieldStart != cellText_.size()) {
        // A last line without a line feed (as spreadsheets often save a table) is a line all the same.
        endField(true);
    }
}

namespace {
// The table lines with content in a text read from its start outside quotes.
int CountLines(std::string_view text) {
    int lines = 0;
    bool insideQuotes = false;
    bool content = false;
    for (const char c : text) {
        // A doubled quote flips the flag twice and so needs no special case.
        if (c == kQuote) insideQuotes = !insideQuotes;
        if (c == kLineFeed && !insideQuotes) {
            if (content) ++lines;
            content = false;
        } else if (c != kCarriageReturn) {
            content = true;
        }
    }
    return content ? lines + 1 : lines;
}
} // namespace

void CSVReader::ReportUnclosedQuote(std::string_view text, std::size_t quoteAt, int line) const {
    // The open cell runs to the end of the text: its own table line and every non-empty line
    // after it are lost.
    int lostLines = 1;
    // Counts plain text lines from here on, ignoring quotes. If the cell opens in the k1 line and
    // the lines k2, an empty one and k3 follow, the result is 3.
    std::size_t start = text.find(kLineFeed, quoteAt);
    while (start != std::string_view::npos) {
        const std::size_t end = text.find(kLineFeed, start + 1);
        const std::string_view lineText = text.substr(start + 1, end == std::string_view::npos ? end : end - start - 1);
        if (lineText.find_first_not_of('\r') != std::string_view::npos) ++lostLines;
        start = end;
    }
    WarnLostKeys(line, lostLines);
}

void CSVReader::ReportBrokenCell(std::string_view text, std::size_t recordStart, std::size_t openAt,
                                 std::size_t misreadClose, int line) const {
    // Every table line from the broken cell's on reads wrongly. How many there are shows in the
    // text read with the missing quote put back: most likely just before the separator ahead of
    // the quote that was misread as closing the cell (the opening quote of the next cell).
    std::string repaired(text.substr(recordStart));
    const std::size_t open = openAt - recordStart;
    const std::size_t close = misreadClose - recordStart;
    // In k1,"one followed by a line "k2","two" the quote before k2 was misread as the close. The
    // nearest separator ahead of it is the line feed after one, so the quote goes there and two
    // lines are counted.
    std::size_t missing = repaired.find_last_of(",\n", close - 1);
    // Without a separator inside the cell, the quote goes in at the misread one. Either way the
    // number of quotes becomes even, so the repaired text ends outside quotes.
    if (missing == std::string::npos || missing <= open) missing = close;
    repaired.insert(missing, 1, kQuote);
    WarnLostKeys(line, CountLines(repaired));
}

void CSVReader::WarnLostKeys(int line, int lostLines) const {
    Platform::Log::Warning(fmt::format(
        "CSV '{}': the quoted cell opened on line {} is never closed; it swallows the rest of the text, so {} {} lost",
        sourceName_, line, lostLines, lostLines == 1 ? "key is" : "keys are"));
}

// The first line after a load defines the columns, and each later one adds a row, blank lines
// included (one empty cell). lineNumber is where the line started in the text.
void CSVReader::EndLine(std::vector<std::string_view>& fields, int lineNumber) {
    if (lineCounter_ == 0) {
        for (std::string_view name : fields) {
            if (nameIndex_.find(name) != nameIndex_.end()) {
                Platform::Log::Warning(fmt::format(
                    "CSV '{}': the column name '{}' appears twice in the header; the first column of that name is kept",
                    sourceName_, name));
                // Keeps fieldTargets_ aligned with the header's fields while the repeated column
                // gets no storage. The header key,en,en,de gives the targets 0, 1, -1, 2 and three
                // names.
                fieldTargets_.push_back(-1);
                continue;
            }
            const int index = static_cast<int>(names_.size());
            fieldTargets_.push_back(index);
            names_.emplace_back(name);
            nameIndex_.emplace(name, index);
        }
        columnLengths_.assign(names_.size(), 0);
        copiedColumns_.assign(names_.size(), std::nullopt);
    } else {
        if (fields.size() > fieldTargets_.size()) {
            Platform::Log::Warning(
                fmt::format("CSV '{}': line {} has {} fields but the header has {}; the extra fields are dropped",
                            sourceName_, lineNumber, fields.size(), fieldTargets_.size()));
        }
        const std::size_t rowStart = cells_.size();
        // Rows lie one after another, names_.size() cells each, so with three columns row 2,
        // column 1 is cell 7. New cells have a null data pointer, which marks a cell the line did
        // not supply; an empty but present cell points into cellText_.
        cells_.resize(rowStart + names_.size());
        const std::size_t used = std::min(fields.size(), fieldTargets_.size());
        for (std::size_t k = 0; k < used; ++k) {
            if (fieldTargets_[k] >= 0) {
                const auto column = static_cast<std::size_t>(fieldTargets_[k]);
                cells_[rowStart + column] = fields[k];
                ++columnLengths_[column];
            }
        }
        rowLines_.push_back(lineNumber);
    }
    ++lineCounter_;
}

// The first header field always gets column 0 and every line has at least one field, so the first
// column's count equals the number of data rows.
int CSVReader::Length() const { return columnLengths_.empty() ? 0 : columnLengths_.front(); }

int CSVReader::ColumnIndex(std::string_view name) const {
    const auto it = nameIndex_.find(name);
    return it == nameIndex_.end() ? -1 : it->second;
}

// Returns null for an unknown name. The strings are copied on the first request for a column and
// kept, so the pointer stays valid until the next load.
const CSVReader::Column* CSVReader::GetColumn(std::string_view name) const {
    const int index = ColumnIndex(name);
    if (index < 0) {
        return nullptr;
    }
    std::optional<Column>& copy = copiedColumns_[static_cast<std::size_t>(index)];
    if (!copy) {
        copy.emplace();
        copy->reserve(static_cast<std::size_t>(columnLengths_[static_cast<std::size_t>(index)]));
        for (std::size_t row = 0; row < rowLines_.size(); ++row) {
            const std::string_view cell = cells_[row * names_.size() + static_cast<std::size_t>(index)];
            // Absent cells are skipped, not filled in, so after a short row the position in the
            // column is no longer the row number. Use GetCell where rows must line up.
            if (cell.data() != nullptr) copy->emplace_back(cell);
        }
    }
    return &*copy;
}

const std::string_view* CSVReader::GetCell(int row, std::string_view column) const {
    return GetCell(row, ColumnIndex(column));
}

// Row 0 is the first line after the header. Null means an index out of range, including the -1 of
// an unknown column name, or a line too short to reach the column; an empty cell gives a pointer
// to an empty view.
const std::string_view* CSVReader::GetCell(int row, int columnIndex) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rowLines_.size() || columnIndex < 0 ||
        static_cast<std::size_t>(columnIndex) >= names_.size()) {
        return nullptr;
    }
    const std::string_view& cell =
        cells_[static_cast<std::size_t>(row) * names_.size() + static_cast<std::size_t>(columnIndex)];
    return cell.data() != nullptr ? &cell : nullptr;
}

int CSVReader::LineOfRow(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rowLines_.size()) {
        // Lines are counted from 1, so 0 cannot be mistaken for a real one.
        return 0;
    }
    return rowLines_[static_cast<std::size_t>(row)];
}

} // namespace Tovanel::Framework
