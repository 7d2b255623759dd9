#pragma once

#include "platform/services/BundleVersion.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class AssetBundle;

/// The start of a bundle download that broke off, kept to be resumed by the next request.
struct PartialDownload {
    std::string url; ///< where it came from
    std::string validator; ///< the server's ETag or Last-Modified of the whole body
    std::uint64_t bytes = 0; ///< how many bytes are kept
};

/// Downloaded asset bundles kept on disk by name and version, as `<folder>/<name>/<version>`
/// files. Writes are atomic, so a crash leaves either no entry or a whole one. A name keeps at
/// most kKeptVersions versions: storing a new one drops the oldest beyond that. The cache may be
/// used from a worker thread (it holds nothing but its folder).
class AssetBundleCache {
public:
    /// The version just stored and the one before it (which a running game may still use).
    static constexpr std::size_t kKeptVersions = 2;

    /// `folder` is created on the first store (normally a folder inside the data folder).
    explicit AssetBundleCache(std::filesystem::path folder);

    /// The cached versions of `name`, oldest first (by the time each was stored), so the last
    /// one is the newest. Empty for an unknown or invalid name.
    [[nodiscard]] std::vector<BundleVersion> GetCachedVersions(std::string_view name) const;
    /// True when this version of `name` is in the cache.
    [[nodiscard]] bool IsCached(std::string_view name, const BundleVersion& version) const;
    /// Opens a cached bundle; null with `error` when it is not cached or is damaged.
    [[nodiscard]] std::unique_ptr<AssetBundle> Open(std::string_view name, const BundleVersion& version,
                                                    std::string& error) const;
    /// Stores the bytes of a bundle under its name and version, replacing an older copy of that
    /// version, then drops the oldest versions of the name beyond kKeptVersions.
    [[nodiscard]] bool Store(std::string_view name, const BundleVersion& version, std::string_view bytes,
                             std::string& error);
    /// Removes one cached version (a damaged one, say). True when nothing of it is left.
    bool Remove(std::string_view name, const BundleVersion& version);

    /// The kept start of a broken-off download of `name` (`<name>/partial` and its description
    /// `<name>/partial.json`); std::nullopt when there is none or the two do not agree.
    [[nodiscard]] std::optional<PartialDownload> FindPartial(std::string_view name) const;
    /// Keeps the start of a download to be resumed, replacing the one kept before.
    [[nodiscard]] bool StorePartial(std::string_view name, const PartialDownload& partial, std::string_view bytes,
                                    std::string& error);
    /// The kept bytes; std::nullopt with `error` when they cannot be read or do not match.
    [[nodiscard]] std::optional<std::string> ReadPartial(std::string_view name, const PartialDownload& partial,
                                                         std::string& error) const;
    void RemovePartial(std::string_view name);

    /// True when `name` can name a bundle: one path part of letters, digits, '-', '_' and '.',
    /// not starting with '.'.
    [[nodiscard]] static bool IsValidName(std::string_view name);
    [[nodiscard]] const std::filesystem::path& GetFolder() const { return folder_; }

private:
    [[nodiscard]] std::filesystem::path PathOf(std::string_view name, const BundleVersion& version) const;

    std::filesystem::path folder_;
};

} // namespace Platform
