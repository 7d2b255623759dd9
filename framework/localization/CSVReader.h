#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Tovanel::Framework {

/// Turns comma-separated text into a table of named columns. The first line names the columns,
/// every later line adds one cell to each column it has a field for. One pass, one quoting flag:
/// commas, line feeds and double quotes are special, carriage returns are dropped everywhere,
/// nothing is trimmed. A final line without a line feed is stored like any other. A quoted cell
/// that is never closed swallows every line after it; the warning names the line where the
/// quotes fell out of step (a closing quote missing there) and the number of keys lost.
/// The cells are views into one buffer holding the unquoted text of the whole table. Main
/// thread; one owner at a time.
class CSVReader {
public:
    using Column = std::vector<std::string>;
    /// Hands over the whole text (raw bytes, a byte-order mark allowed) of the packaged text
    /// resource with the given name, or std::nullopt when there is none.
    using ResourceTextSource = std::function<std::optional<std::string>(std::string_view name)>;

    /// A reader without packaged resources: `LoadFromResources` reports every name as missing.
    CSVReader() = default;
    /// A reader whose `LoadFromResources` asks `resources` for the text.
    explicit CSVReader(ResourceTextSource resources);

    /// Parses the packaged text resource `fileName` (decoded as `LoadFromFile` does). A missing
    /// resource logs an error naming it and leaves an empty table; returns false then.
    [[nodiscard]] bool LoadFromResources(std::string_view fileName);
    /// Reads the whole file as UTF-8 (a UTF-8 or UTF-16 byte-order mark is honoured, invalid
    /// UTF-8 is replaced with U+FFFD and reported) and parses it. An unreadable file logs an
    /// error naming the path and leaves an empty table; returns false then.
    [[nodiscard]] bool LoadFromFile(const std::filesystem::path& fileName);
    /// Clears the table, then parses `fileContents`. `sourceName` only names the text in warnings.
    void LoadFromString(std::string_view fileContents, std::string_view sourceName = "text");

    /// A new list of the column names, in header-line order.
    [[nodiscard]] std::vector<std::string> Headers() const { return names_; }
    /// Number of cells of the first column; 0 for a table without columns.
    [[nodiscard]] int Length() const;
    /// The column of that name (its cells copied out on the first call), or nullptr when the
    /// table has none. Valid until the next load.
    [[nodiscard]] const Column* GetColumn(std::string_view name) const;
    [[nodiscard]] bool HasColumn(std::string_view name) const { return ColumnIndex(name) >= 0; }
    [[nodiscard]] int ColumnCount() const { return static_cast<int>(names_.size()); }
    /// Position of the column of that name in the header line, or -1.
    [[nodiscard]] int ColumnIndex(std::string_view name) const;
    /// The cell that data row `row` (0 = first line after the header) put into `column`, or
    /// nullptr when that line was too short to reach the column. Unlike indexing the column by
    /// `row`, this keeps a row's cells together after a short or empty line.
    [[nodiscard]] const std::string_view* GetCell(int row, std::string_view column) const;
    [[nodiscard]] const std::string_view* GetCell(int row, int columnIndex) const;
    /// 1-based text line on which data row `row` (0 = first line after the header) starts;
    /// 0 when there is no such row. Quoted line feeds make rows span several text lines.
    [[nodiscard]] int LineOfRow(int row) const;
    /// Name of the text last loaded (file path, resource name or the caller's name).
    [[nodiscard]] const std::string& SourceName() const { return sourceName_; }

    /// Decodes raw file bytes to UTF-8: drops a UTF-8 byte-order mark, converts UTF-16 with a
    /// byte-order mark, replaces invalid UTF-8 sequences with U+FFFD. `badLine` receives the
    /// 1-based line of the first replaced sequence (0 when none was needed).
    [[nodiscard]] static std::string DecodeText(std::string_view bytes, int& badLine);

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    void Parse(std::string_view text);
    void EndLine(std::vector<std::string_view>& fields, int lineNumber);
    void ReportUnclosedQuote(std::string_view text, std::size_t quoteAt, int line) const;
    void ReportBrokenCell(std::string_view text, std::size_t recordStart, std::size_t openAt, std::size_t misreadClose,
                          int line) const;
    void WarnLostKeys(int line, int lostLines) const;
    [[nodiscard]] bool LoadDecoded(std::string_view bytes, std::string_view sourceName);

    ResourceTextSource resources_;
    std::string sourceName_;
    std::vector<std::string> names_;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> nameIndex_;
    // The unquoted text of every cell, back to back; reserved to the size of the text so that
    // the views into it stay valid while it is filled.
    std::string cellText_;
    // Row-major: ColumnCount() views per data row; a view without data marks a cell the row's
    // line was too short to reach.
    std::vector<std::string_view> cells_;
    std::vector<int> columnLengths_;
    // Column that receives the k-th field of a data line; -1 for a repeated header name,
    // whose first occurrence keeps the column.
    std::vector<int> fieldTargets_;
    std::vector<int> rowLines_;
    mutable std::vector<std::optional<Column>> copiedColumns_;
    int lineCounter_ = 0;
};

} // namespace Tovanel::Framework
