/*
 * Packs a folder's files into a zip archive whose entry order and times do not depend on the file
 * system. ListBundleFiles collects sorted relative names, and PackBundleFolder checks them all
 * before it creates anything. The archive is built under a temporary name and renamed over the
 * output at the end, so a failed run leaves an earlier output in place.
 */
#include "platform/services/BundlePacker.h"

#include "platform/services/AssetBundle.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace Platform {
namespace {

// 2000-01-01 00:00 UTC: any fixed time inside the zip date range keeps packed bundles reproducible.
constexpr time_t kEntryTime = 946684800;

// One part with a leading dot is enough: "a/.cache/b.png" is hidden although its file name is not.
bool IsHidden(const std::filesystem::path& relative) {
    return std::any_of(relative.begin(), relative.end(), [](const std::filesystem::path& part) {
        std::string text = part.string();
        return !text.empty() && text.front() == '.';
    });
}

} // namespace

// On success the error text is left untouched, and after a listing error the names may be
// incomplete, so callers must pass an empty string and check it.
std::vector<std::string> ListBundleFiles(const std::filesystem::path& folder, std::string& error) {
    std::vector<std::string> names;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        error = folder.string() + " is not a folder";
        return names;
    }
    std::filesystem::recursive_directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::filesystem::path relative = it->path().lexically_relative(folder);
        if (IsHidden(relative)) {
            // Without this the walk would still descend into a hidden folder, only to skip each
            // file in it.
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec)) names.push_back(relative.generic_string());
    }
    if (ec) error = "cannot list " + folder.string() + ": " + ec.message();
    // Directory order is unspecified, so sorting is what gives the same entry order on each run.
    std::sort(names.begin(), names.end());
    return names;
}

bool PackBundleFolder(const std::filesystem::path& folder, const std::filesystem::path& output, std::string& error) {
    std::string listError;
    std::vector<std::string> names = ListBundleFiles(folder, listError);
    if (!listError.empty()) {
        error = listError;
        return false;
    }
    for (const std::string& name : names) {
        // A file name may legally hold a backslash or begin like a drive on some systems;
        // AssetBundle would leave such an entry out on opening, so packing fails instead.
        if (!AssetBundle::IsSafeEntryName(name)) {
            error = "cannot pack " + (folder / name).string() + ": its name is not a valid entry name";
            return false;
        }
    }
    std::filesystem::path temporary = output;
    temporary += ".tmp";
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    int code = 0;
    zip_t* zip = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, code);
        error = "cannot create " + temporary.string() + ": " + zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        return false;
    }
    // The library's message is read before zip_discard, which frees the archive it belongs to.
    auto fail = [&](const std::string& what) {
        error = what + ": " + zip_strerror(zip);
        zip_discard(zip);
        std::filesystem::remove(temporary, ec);
        return false;
    };
    for (const std::string& name : names) {
        std::filesystem::path source = folder / name;
        // Offset 0 and length -1 select the whole file. Its data is read when the archive is
        // closed, so the source files must stay in place until then.
        zip_source_t* data = zip_source_file(zip, source.c_str(), 0, -1);
        if (!data) return fail("cannot read " + source.string());
        zip_int64_t index = zip_file_add(zip, name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A successful add hands the source to the archive; after a failed one it still
            // belongs to this function.
            zip_source_free(data);
            return fail("cannot add " + source.string());
        }
        if (zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), kEntryTime, 0) != 0) {
            return fail("cannot set the time of " + name);
        }
    }
    // An empty folder still gives a valid (empty) archive; libzip writes nothing for one.
    if (names.empty()) {
        zip_discard(zip);
        static constexpr char kEmptyArchive[22] = {'P', 'K', 5, 6};
        FILE* file = std::fopen(temporary.c_str(), "wb");
        bool written = file && std::fwrite(kEmptyArchive, 1, sizeof kEmptyArchive, file) == sizeof kEmptyArchive;
        // The file is closed even if the write failed, and the close result counts because
        // buffered bytes may only reach the disk then.
        if (file) written = std::fclose(file) == 0 && written;
        if (!written) {
            error = "cannot write " + temporary.string();
            std::filesystem::remove(temporary, ec);
            return false;
        }
    } else if (zip_close(zip) != 0) {
        // A failed zip_close leaves the archive open, so fail can still read its error and discard
        // it.
        return fail("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, output, ec);
    if (ec) {
        error = "cannot replace " + output.string() + ": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

} // namespace Platform
