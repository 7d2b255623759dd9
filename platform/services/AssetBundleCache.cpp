/*
 * Keeps bundles on disk in one folder per bundle name, each version a file named by its version
 * text, next to at most one broken-off download. The object holds only the folder path, so every
 * answer is worked out from the disk at the time of the call. Store writes the new version first
 * and then uses GetCachedVersions to pick the old ones to drop. A partial download is a pair of
 * files, the bytes and a JSON description, and counts only while the two agree.
 */
#include "platform/services/AssetBundleCache.h"

#include "platform/services/AssetBundle.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/PlayerJson.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <utility>

namespace Platform {

AssetBundleCache::AssetBundleCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

// Names become folder names, so no slash can pass, and refusing a leading '.' rules out "." and
// "..". That keeps each path directly below the cache folder.
bool AssetBundleCache::IsValidName(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.size() > 200) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        // The cast matters: isalnum is undefined for negative values, which a char above 127 can
        // have.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    });
}

// Does no check of its own; callers test the name with IsValidName first.
std::filesystem::path AssetBundleCache::PathOf(std::string_view name, const BundleVersion& version) const {
    return folder_ / std::string(name) / version.ToString();
}

std::vector<BundleVersion> AssetBundleCache::GetCachedVersions(std::string_view name) const {
    std::vector<std::pair<std::filesystem::file_time_type, BundleVersion>> found;
    if (!IsValidName(name)) return {};
    std::error_code ec;
    // With `ec` given, a missing folder makes an empty loop instead of an exception, so an unknown
    // name gives an empty list.
    for (const auto& item : std::filesystem::directory_iterator(folder_ / std::string(name), ec)) {
        if (!item.is_regular_file(ec)) continue;
        // Leftover temporary files and anything else that is not a version is not a cache entry.
        std::string error;
        std::string fileName = item.path().filename().string();
        // Version files have names of 32 characters; "partial" and "partial.json" share the folder
        // and drop out here.
        if (fileName.size() != 32) continue;
        std::optional<BundleVersion> version = BundleVersion::Parse(fileName, error);
        if (!version) continue;
        // If the time cannot be read, the call returns the smallest file time, so the entry sorts
        // as the oldest.
        found.emplace_back(item.last_write_time(ec), *version);
    }
    // Equal times are ordered by version text, which keeps the result the same from call to call.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.ToString() < b.second.ToString();
    });
    std::vector<BundleVersion> versions;
    versions.reserve(found.size());
    for (const auto& entry : found) versions.push_back(entry.second);
    return versions;
}

// Tells only that the file exists. Whether its content is whole shows when it is opened and
// verified.
bool AssetBundleCache::IsCached(std::string_view name, const BundleVersion& version) const {
    std::error_code ec;
    return IsValidName(name) && std::filesystem::is_regular_file(PathOf(name, version), ec);
}

std::unique_ptr<AssetBundle> AssetBundleCache::Open(std::string_view name, const BundleVersion& version,
                                                    std::string& error) const {
    if (!IsCached(name, version)) {
        error = "bundle '" + std::string(name) + "' version " + version.ToString() + " is not cached";
        return nullptr;
    }
    return AssetBundle::OpenFile(PathOf(name, version), error);
}

bool AssetBundleCache::Store(std::string_view name, const BundleVersion& version, std::string_view bytes,
                             std::string& error) {
    if (!IsValidName(name)) {
        error = "cannot cache a bundle named '" + std::string(name) + "': not a valid bundle name";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder_ / std::string(name), ec);
    if (ec) {
        error = "cannot create the bundle cache folder " + (folder_ / std::string(name)).string() + ": " + ec.message();
        return false;
    }
    if (!WriteFileAtomic(PathOf(name, version), bytes, error)) return false;
    // Newest last; the version just written stays even when its time ties with another's.
    std::vector<BundleVersion> others = GetCachedVersions(name);
    // The new version is taken out of the list and counted by the `+ 1` below, so it cannot be
    // chosen for removal. With two kept versions and A, B on disk, storing C gives 2 + 1 > 2, A is
    // removed, and 1 + 1 ends the loop.
    std::erase(others, version);
    while (others.size() + 1 > kKeptVersions) {
        (void)Remove(name, others.front());
        // The list shrinks even if the file could not be removed, so the loop ends. Such a
        // leftover does not make the store fail.
        others.erase(others.begin());
    }
    return true;
}

bool AssetBundleCache::Remove(std::string_view name, const BundleVersion& version) {
    // Nothing can be stored under an invalid name, so nothing of it is left. A file that is
    // already missing is no error for remove either, and also gives true.
    if (!IsValidName(name)) return true;
    std::error_code ec;
    std::filesystem::remove(PathOf(name, version), ec);
    return !ec;
}

namespace {
constexpr const char* kPartialFile = "partial";
constexpr const char* kPartialDescription = "partial.json";
} // namespace

std::optional<PartialDownload> AssetBundleCache::FindPartial(std::string_view name) const {
    if (!IsValidName(name)) return std::nullopt;
    const std::filesystem::path folder = folder_ / std::string(name);
    std::string error;
    std::optional<std::string> text = ReadWholeFile(folder / kPartialDescription, error);
    if (!text) return std::nullopt;
    std::optional<nlohmann::json> json = ParsePlayerJson(*text, error);
    if (!json || !json->is_object()) return std::nullopt;
    PartialDownload partial;
    auto url = json->find("url");
    auto validator = json->find("validator");
    auto bytes = json->find("bytes");
    // Each field is checked before get, which would throw on a wrong type. A negative or
    // fractional byte count is refused too.
    if (url == json->end() || !url->is_string() || validator == json->end() || !validator->is_string() ||
        bytes == json->end() || !bytes->is_number_unsigned())
        return std::nullopt;
    partial.url = url->get<std::string>();
    partial.validator = validator->get<std::string>();
    partial.bytes = bytes->get<std::uint64_t>();
    std::error_code ec;
    // Catches a pair that does not match: a description of 5000 bytes beside a file of 4096 counts
    // as no partial. `ec` is read after file_size has set it.
    if (partial.bytes == 0 || std::filesystem::file_size(folder / kPartialFile, ec) != partial.bytes || ec)
        return std::nullopt;
    return partial;
}

bool AssetBundleCache::StorePartial(std::string_view name, const PartialDownload& partial, std::string_view bytes,
                                    std::string& error) {
    if (!IsValidName(name)) {
        error = "cannot keep a download named '" + std::string(name) + "': not a valid bundle name";
        return false;
    }
    const std::filesystem::path folder = folder_ / std::string(name);
    // The count comes from the bytes really given; partial.bytes is not used here.
    const nlohmann::json description = {
        {"url", partial.url}, {"validator", partial.validator}, {"bytes", static_cast<std::uint64_t>(bytes.size())}};
    // The bytes first: a description only ever names bytes that are all there.
    RemovePartial(name);
    return WriteFileAtomic(folder / kPartialFile, bytes, error) &&
           WriteFileAtomic(folder / kPartialDescription, description.dump(), error);
}

// Does not check the name, so pass one that FindPartial accepted. The size is compared again
// because the file may have changed since then.
std::optional<std::string> AssetBundleCache::ReadPartial(std::string_view name, const PartialDownload& partial,
                                                         std::string& error) const {
    std::optional<std::string> bytes = ReadWholeFile(folder_ / std::string(name) / kPartialFile, error);
    if (bytes && bytes->size() != partial.bytes) {
        error = "the kept start of '" + std::string(name) + "' changed since it was kept";
        return std::nullopt;
    }
    return bytes;
}

void AssetBundleCache::RemovePartial(std::string_view name) {
    if (!IsValidName(name)) return;
    std::error_code ec;
    // The description goes first: if the work stops between the two, the bytes left alone are not
    // taken for a partial download by FindPartial.
    std::filesystem::remove(folder_ / std::string(name) / kPartialDescription, ec);
    std::filesystem::remove(folder_ / std::string(name) / kPartialFile, ec);
}

} // namespace Platform
