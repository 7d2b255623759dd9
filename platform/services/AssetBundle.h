#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

/// An opened asset bundle: a zip archive of assets by name. Entry names are names, never paths:
/// entries whose name holds a `..` part, starts with a slash or backslash or names a drive
/// (`C:`) are left out with a warning when the bundle opens, and folders are skipped. No entry
/// may hold more than kMaxEntryBytes: one that declares more is left out when the bundle opens,
/// and one whose data turns out larger while it is read is refused at that point.
class AssetBundle {
public:
    static constexpr std::uint64_t kMaxEntryBytes = std::uint64_t{64} * 1024 * 1024;

    /// Opens a bundle from bytes in memory (kept by the bundle). `sourceName` names it in log
    /// lines and errors. Null, with `error` set, when the bytes are not a readable zip archive.
    [[nodiscard]] static std::unique_ptr<AssetBundle> OpenBytes(std::string bytes, std::string sourceName,
                                                                std::string& error);
    /// As OpenBytes, but the warnings about left-out entries go to `warnings` instead of the log,
    /// so that a worker thread can open a bundle.
    [[nodiscard]] static std::unique_ptr<AssetBundle>
    OpenBytesQuietly(std::string bytes, std::string sourceName, std::string& error, std::vector<std::string>& warnings);
    /// Opens a bundle file; the file stays open while the bundle lives.
    [[nodiscard]] static std::unique_ptr<AssetBundle> OpenFile(const std::filesystem::path& path, std::string& error);

    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    /// The accepted entry names, in archive order.
    [[nodiscard]] const std::vector<std::string>& GetEntryNames() const { return names_; }
    /// The entry an asset name refers to: the entry of exactly that name, else the first entry
    /// whose file name without extension is the asset name ("Level1" finds "music/Level1.ogg").
    [[nodiscard]] std::optional<std::string> FindEntry(std::string_view assetName) const;
    /// True when FindEntry finds the asset.
    [[nodiscard]] bool Contains(std::string_view assetName) const { return FindEntry(assetName).has_value(); }
    /// The bytes of the asset (looked up as FindEntry does). std::nullopt with a warning naming
    /// the bundle when it has no such asset or its data cannot be read.
    [[nodiscard]] std::optional<std::string> ReadEntry(std::string_view assetName) const;
    /// As ReadEntry, but the reason for std::nullopt goes to `error` instead of the log, so that
    /// a worker thread can read an entry. Reads from several threads take turns. A `maxBytes`
    /// other than 0 lowers the entry limit for this read.
    [[nodiscard]] std::optional<std::string> ReadEntry(std::string_view assetName, std::string& error,
                                                       std::uint64_t maxBytes = 0) const;
    /// The size the archive declares for the asset's data (the data may differ: a read checks
    /// it); std::nullopt when there is no such asset or the archive does not say.
    [[nodiscard]] std::optional<std::uint64_t> DeclaredSize(std::string_view assetName) const;
    [[nodiscard]] const std::string& GetSourceName() const { return sourceName_; }
    /// Reads every accepted entry to its end, which checks its CRC-32 and its data: false with
    /// `error` naming the bundle and the first damaged entry. Safe on a worker thread.
    [[nodiscard]] bool VerifyEntries(std::string& error) const;

    /// True when `name` is acceptable as an entry name (see the class comment).
    [[nodiscard]] static bool IsSafeEntryName(std::string_view name);
    /// Lowers the entry limit for tests (0 restores kMaxEntryBytes).
    static void SetMaxEntryBytesForTesting(std::uint64_t bytes);

private:
    struct Archive;
    AssetBundle();
    [[nodiscard]] bool IndexEntries(std::vector<std::string>& warnings);
    /// Reads the entry names_[position] into `out` (only checks it when null).
    [[nodiscard]] bool ReadAt(std::size_t position, std::string* out, std::string& error,
                              std::uint64_t maxBytes = 0) const;
    [[nodiscard]] std::optional<std::size_t> PositionOf(std::string_view assetName) const;

    std::string sourceName_;
    std::unique_ptr<std::string> bytes_; // the archive reads from these while it is open
    std::unique_ptr<Archive> archive_;
    std::vector<std::string> names_;
    std::vector<std::uint64_t> indices_; // archive index of names_[i]
};

} // namespace Platform
