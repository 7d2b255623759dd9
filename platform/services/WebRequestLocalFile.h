#pragma once
// What the desktop's and the browser page's downloads share: a file address read in slices by
// Poll. Each build finds the address's path and opens the file in its own way.

#include "platform/services/WebRequest.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace Platform {

struct WebRequest::LocalFile {
    std::FILE* file = nullptr;
    std::string path;
    std::string openError;
    bool started = false;
    LocalFile() = default;
    LocalFile(const LocalFile&) = delete;
    LocalFile& operator=(const LocalFile&) = delete;
    ~LocalFile() {
        if (file) std::fclose(file);
    }
};

/// Whether `text` begins with `prefix`, ignoring the case of ASCII letters.
[[nodiscard]] bool StartsWithNoCase(std::string_view text, std::string_view prefix);

/// Opens only a regular file for reading: a FIFO or a device named by an address would block the
/// open (or every read) for good. Null, and `error` says why, otherwise. Each build has its own.
[[nodiscard]] std::FILE* OpenRegularFile(const std::string& path, std::string& error);

} // namespace Platform
