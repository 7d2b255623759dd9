#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tovanel::Framework {

/// Turns comma-separated text into a table of named columns. The first line names the columns,
/// every later line adds one cell to each column it has a field for. One pass, one quoting flag:
/// commas, line feeds and double quotes are special, carriage returns are dropped everywhere,
/// nothing is trimmed. A final line is only stored when a line feed (or a closing quote or comma
/// as the very last character) ends it. Main thread; one owner at a time.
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
    /// The column of that name, or nullptr when the table has none. Valid until the next load.
    [[nodiscard]] const Column* GetColumn(std::string_view name) const;
    [[nodiscard]] bool HasColumn(std::string_view name) const { return GetColumn(name) != nullptr; }
    [[nodiscard]] int ColumnCount() const { return static_cast<int>(columns_.size()); }
    /// The cell that data row `row` (0 = first line after the header) put into `column`, or
    /// nullptr when that line was too short to reach the column. Unlike indexing the column by
    /// `row`, this keeps a row's cells together after a short or empty line.
    [[nodiscard]] const std::string* GetCell(int row, std::string_view column) const;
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
    void Parse(std::string_view text);
    void EndLine(std::vector<std::string>& fields, int lineNumber);
    [[nodiscard]] bool LoadDecoded(std::string_view bytes, std::string_view sourceName);

    ResourceTextSource resources_;
    std::string sourceName_;
    std::vector<std::string> names_;
    std::vector<Column> columns_;
    // For every column, the data row each of its cells came from (ascending).
    std::vector<std::vector<int>> cellRows_;
    // Column that receives the k-th field of a data line; -1 for a repeated header name,
    // whose first occurrence keeps the column.
    std::vector<int> fieldTargets_;
    std::vector<int> rowLines_;
    int lineCounter_ = 0;
};

} // namespace Tovanel::Framework
