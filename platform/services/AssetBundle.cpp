/*
 * Opens zip archives from memory or from a file and hands out their entries by name, within a size
 * limit. Opening runs IndexEntries once, which fills two parallel lists: accepted names and their
 * indices in the archive. Lookups go through FindEntry to a position in those lists, and ReadAt
 * turns the position into data for both ReadEntry and VerifyEntries. The lists do not change after
 * opening, so they are searched without a lock, while libzip calls on an open bundle take the
 * archive's mutex. Functions that a worker may call return their messages instead of logging them.
 */
#include "platform/services/AssetBundle.h"

#include "platform/services/Log.h"

#include <zip.h>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <unordered_set>

namespace Platform {
namespace {

// Turns the plain error code of zip_open into text. The message belongs to the zip_error_t, so it
// is copied into a string before zip_error_fini releases it.
std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Cuts the folders, then the last extension: "music/Level1.ogg" gives "Level1", and "a.tar.gz"
// gives "a.tar". A dot in first place is part of the name, so ".config" stays whole. The result
// points into `entryName` and lives no longer than that text.
std::string_view Stem(std::string_view entryName) {
    std::size_t slash = entryName.find_last_of('/');
    std::string_view file = slash == std::string_view::npos ? entryName : entryName.substr(slash + 1);
    std::size_t dot = file.find_last_of('.');
    return dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot);
}

// The one limit shared by all bundles of the process. It is a plain integer without a lock, so
// change it only while no other thread opens or reads a bundle.
std::uint64_t& MaxEntryBytes() {
    static std::uint64_t bytes = AssetBundle::kMaxEntryBytes;
    return bytes;
}

void LogAll(const std::vector<std::string>& warnings) {
    for (const std::string& w : warnings) Log::Warning(w);
}

} // namespace

void AssetBundle::SetMaxEntryBytesForTesting(std::uint64_t bytes) { MaxEntryBytes() = bytes ? bytes : kMaxEntryBytes; }

// Owns the libzip handle. zip_discard closes it without writing anything back. The bundle declares
// archive_ after bytes_, and members are destroyed in reverse order, so the handle is closed
// before the bytes it reads from are freed; keep that order.
struct AssetBundle::Archive {
    zip_t* zip = nullptr;
    std::mutex reading; // an archive is read by one thread at a time
    ~Archive() {
        if (zip) zip_discard(zip);
    }
};

AssetBundle::AssetBundle() : archive_(std::make_unique<Archive>()) {}
AssetBundle::~AssetBundle() = default;

std::unique_ptr<AssetBundle> AssetBundle::OpenBytes(std::string bytes, std::string sourceName, std::string& error) {
    std::vector<std::string> warnings;
    auto bundle = OpenBytesQuietly(std::move(bytes), std::move(sourceName), error, warnings);
    LogAll(warnings);
    return bundle;
}

std::unique_ptr<AssetBundle> AssetBundle::OpenBytesQuietly(std::string bytes, std::string sourceName,
                                                           std::string& error, std::vector<std::string>& warnings) {
    // libzip reads zero bytes as an empty archive; for a download that is a failure, not a bundle.
    if (bytes.empty()) {
        error = "bundle " + sourceName + " is not a readable zip archive (no bytes)";
        return nullptr;
    }
    std::unique_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->sourceName_ = std::move(sourceName);
    // The bytes get their final place on the heap before libzip is given their address. The 0
    // passed to zip_source_buffer_create leaves their ownership with the bundle.
    bundle->bytes_ = std::make_unique<std::string>(std::move(bytes));
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* source = zip_source_buffer_create(bundle->bytes_->data(), bundle->bytes_->size(), 0, &zipError);
    if (source) {
        // On success the archive takes over the source; on failure the source still belongs to the
        // caller and has to be freed here. If the source could not be created, zip stays null and
        // the same error branch below reports the reason from zipError.
        bundle->archive_->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
        if (!bundle->archive_->zip) zip_source_free(source);
    }
    if (!bundle->archive_->zip) {
        error =
            "bundle " + bundle->sourceName_ + " is not a readable zip archive (" + zip_error_strerror(&zipError) + ")";
        zip_error_fini(&zipError);
        return nullptr;
    }
    zip_error_fini(&zipError);
    if (!bundle->IndexEntries(warnings)) {
        error = "bundle " + bundle->sourceName_ + " has an unreadable entry list";
        return nullptr;
    }
    return bundle;
}

std::unique_ptr<AssetBundle> AssetBundle::OpenFile(const std::filesystem::path& path, std::string& error) {
    std::unique_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->sourceName_ = path.string();
    std::error_code ec;
    // A missing file sets `ec` and passes this test, so that zip_open reports the real reason.
    // Only a file known to be empty is refused here.
    if (std::filesystem::file_size(path, ec) == 0 && !ec) {
        error = "bundle " + bundle->sourceName_ + " is not a readable zip archive (empty file)";
        return nullptr;
    }
    int code = 0;
    bundle->archive_->zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!bundle->archive_->zip) {
        error = "bundle " + bundle->sourceName_ + " is not a readable zip archive (" + ZipErrorText(code) + ")";
        return nullptr;
    }
    std::vector<std::string> warnings;
    const bool indexed = bundle->IndexEntries(warnings);
    // Logged before the result is looked at, so warnings gathered up to a failure are not lost.
    LogAll(warnings);
    if (!indexed) {
        error = "bundle " + bundle->sourceName_ + " has an unreadable entry list";
        return nullptr;
    }
    return bundle;
}

bool AssetBundle::IsSafeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    std::size_t start = 0;
    // Checks each part between slashes of either kind: "a/../b" is refused for its middle part,
    // while "a..b" is one harmless-looking part and passes. The `<=` lets the loop see the empty
    // part after a trailing slash and then end, since start moves past the size.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// Runs before the bundle is handed to a caller, so it takes no lock. False means the list itself
// could not be read; a single unacceptable entry only adds a warning and is skipped.
bool AssetBundle::IndexEntries(std::vector<std::string>& warnings) {
    zip_int64_t count = zip_get_num_entries(archive_->zip, 0);
    if (count < 0) return false;
    std::unordered_set<std::string> seen;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive_->zip, static_cast<zip_uint64_t>(i), 0);
        if (!raw) return false;
        std::string name = raw;
        if (!name.empty() && name.back() == '/') continue; // a folder
        if (!IsSafeEntryName(name)) {
            warnings.push_back("bundle " + sourceName_ + ": ignoring entry '" + name +
                               "' (entry names may not hold '..', an absolute path or a drive)");
            continue;
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        // An entry whose size is not known is accepted here, because ReadAt counts the bytes as
        // they arrive.
        if (zip_stat_index(archive_->zip, static_cast<zip_uint64_t>(i), 0, &stat) == 0 &&
            (stat.valid & ZIP_STAT_SIZE) && stat.size > MaxEntryBytes()) {
            warnings.push_back("bundle " + sourceName_ + ": ignoring entry '" + name + "': it declares " +
                               std::to_string(stat.size) + " bytes, more than the limit of " +
                               std::to_string(MaxEntryBytes()));
            continue;
        }
        // Comes after the other checks, so a refused entry does not use up its name: a later
        // acceptable entry of the same name still gets in. Among acceptable ones the first wins.
        if (!seen.insert(name).second) {
            warnings.push_back("bundle " + sourceName_ + ": ignoring a second entry named '" + name + "'");
            continue;
        }
        // Both lists grow together and must stay the same length. Position and archive index
        // differ once something is skipped: with "music/" at 0 and "music/Level1.ogg" at 1,
        // names_[0] belongs to indices_[0] == 1.
        names_.push_back(std::move(name));
        indices_.push_back(static_cast<std::uint64_t>(i));
    }
    return true;
}

// Two passes, so that an exact name wins wherever it stands: with "a/Level1.ogg" before "Level1",
// asking for "Level1" gives the second. The stem has no folder, so "music/Level1" does not find
// "music/Level1.ogg".
std::optional<std::string> AssetBundle::FindEntry(std::string_view assetName) const {
    if (assetName.empty()) return std::nullopt;
    for (const std::string& name : names_) {
        if (name == assetName) return name;
    }
    for (const std::string& name : names_) {
        if (Stem(name) == assetName) return name;
    }
    return std::nullopt;
}

std::optional<std::string> AssetBundle::ReadEntry(std::string_view assetName) const {
    std::string error;
    std::optional<std::string> bytes = ReadEntry(assetName, error);
    if (!bytes) Log::Warning(error);
    return bytes;
}

std::optional<std::size_t> AssetBundle::PositionOf(std::string_view assetName) const {
    std::optional<std::string> entry = FindEntry(assetName);
    if (!entry) return std::nullopt;
    // The loop needs no end check: FindEntry returned a copy of an element of names_, and the
    // names are unique.
    std::size_t position = 0;
    while (names_[position] != *entry) ++position;
    return position;
}

std::optional<std::string> AssetBundle::ReadEntry(std::string_view assetName, std::string& error,
                                                  std::uint64_t maxBytes) const {
    std::optional<std::size_t> position = PositionOf(assetName);
    if (!position) {
        error = "bundle " + sourceName_ + " has no asset named '" + std::string(assetName) + "'";
        return std::nullopt;
    }
    std::string bytes;
    // On failure the bytes read so far are dropped; a caller never gets part of an entry.
    if (!ReadAt(*position, &bytes, error, maxBytes)) return std::nullopt;
    return bytes;
}

std::optional<std::uint64_t> AssetBundle::DeclaredSize(std::string_view assetName) const {
    std::optional<std::size_t> position = PositionOf(assetName);
    if (!position) return std::nullopt;
    // Taken after PositionOf, which reads only the fixed name list. ReadAt locks the same mutex,
    // and it is not recursive, so nothing called under this lock may read an entry.
    const std::lock_guard<std::mutex> lock(archive_->reading);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_->zip, indices_[*position], 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    return stat.size;
}

bool AssetBundle::VerifyEntries(std::string& error) const {
    for (std::size_t position = 0; position < names_.size(); ++position) {
        // The lock is taken anew for each entry, so reads from other threads can come in between.
        if (!ReadAt(position, nullptr, error)) return false;
    }
    return true;
}

bool AssetBundle::ReadAt(std::size_t position, std::string* out, std::string& error, std::uint64_t maxBytes) const {
    const std::lock_guard<std::mutex> lock(archive_->reading);
    const std::string& entry = names_[position];
    const zip_uint64_t index = indices_[position];
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_file_t* file =
        zip_stat_index(archive_->zip, index, 0, &stat) == 0 ? zip_fopen_index(archive_->zip, index, 0) : nullptr;
    if (!file) {
        error = "bundle " + sourceName_ + ": cannot open entry '" + entry + "': " + zip_strerror(archive_->zip);
        return false;
    }
    // `maxBytes` can only lower the limit: 100 gives 100, a value above the shared limit gives the
    // shared limit, and 0 means no extra limit.
    const std::uint64_t limit = maxBytes ? std::min(maxBytes, MaxEntryBytes()) : MaxEntryBytes();
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > limit) {
        zip_fclose(file);
        error = "bundle " + sourceName_ + ": entry '" + entry + "' declares " + std::to_string(stat.size) +
                " bytes, more than the limit of " + std::to_string(limit);
        return false;
    }
    // Reserved only after the declared size passed the limit, so a huge claim cannot cause a huge
    // allocation.
    if (out && (stat.valid & ZIP_STAT_SIZE)) out->reserve(static_cast<std::size_t>(stat.size));
    char buffer[16384];
    zip_int64_t got = 0;
    std::uint64_t total = 0;
    while ((got = zip_fread(file, buffer, sizeof buffer)) > 0) {
        // The declared size may lie; the data itself is held to the limit as it streams in.
        total += static_cast<std::uint64_t>(got);
        // Tested before appending, so `out` never grows past the limit by more than nothing: the
        // chunk that crosses it is discarded.
        if (total > limit) {
            zip_fclose(file);
            error = "bundle " + sourceName_ + ": entry '" + entry + "' holds more than the limit of " +
                    std::to_string(limit) + " bytes";
            return false;
        }
        if (out) out->append(buffer, static_cast<std::size_t>(got));
    }
    // A damaged entry (bad checksum, truncated data) shows up as a read error once read to its end.
    std::string readError = got < 0 ? zip_file_strerror(file) : "";
    // The error text belongs to the open entry, which is why it was copied before this close.
    zip_fclose(file);
    if (got < 0) {
        error = "bundle " + sourceName_ + ": entry '" + entry + "' is damaged: " + readError;
        return false;
    }
    return true;
}

} // namespace Platform
