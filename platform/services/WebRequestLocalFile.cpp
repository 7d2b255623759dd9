/*
 * Reads file addresses in slices, so that a large file does not hold up a frame. ForLocalPath
 * opens the file and keeps it in the request; each Poll then calls PollFile, which appends up to
 * the poll budget and calls Finish at the end of the file or when the body passes the limit.
 */
#include "platform/services/WebRequestLocalFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace Platform {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    // Must come first: std::equal reads as many characters of `text` as `prefix` has.
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        // The casts matter because tolower is undefined for negative char values.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

bool WebRequest::IsSupportedAddress(std::string_view url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://") || StartsWithNoCase(url, "file://");
}

std::unique_ptr<WebRequest> WebRequest::ForLocalPath(std::string url, std::string path,
                                                     const WebRequestOptions& options, std::string& error) {
    if (path.empty()) {
        error = "refusing to fetch '" + url + "': not a file address of this device";
        return nullptr;
    }
    auto local = std::make_unique<LocalFile>();
    local->path = std::move(path);
    // A failed open still yields a request; the first Poll reports `openError` as a network error.
    local->file = OpenRegularFile(local->path, local->openError);
    std::unique_ptr<WebRequest> request(new WebRequest(std::move(url), std::move(local)));
    request->maxBodyBytes_ = options.maxBodyBytes;
    request->maxBytesPerPoll_ = options.maxBytesPerPoll;
    return request;
}

void WebRequest::PollFile() {
    LocalFile& local = *local_;
    if (!local.file) {
        error_ = url_ + ": cannot open " + local.path + ": " + local.openError;
        result_ = WebRequestResult::NetworkError;
        local_.reset();
        return;
    }
    if (!local.started) {
        local.started = true;
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(local.path, ec);
        if (!ec && size > maxBodyBytes_) {
            bodyTooLarge_ = true;
            // Finish resets `local_`, leaving `local` dangling, hence the immediate return.
            Finish(0);
            return;
        }
        if (!ec) body_.Reserve(static_cast<std::size_t>(size));
    }
    char buffer[64 * 1024];
    std::size_t taken = 0;
    // The budget is tested between reads, so a budget of 100 KiB takes two 64 KiB slices; zero
    // means no budget.
    while (maxBytesPerPoll_ == 0 || taken < maxBytesPerPoll_) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, local.file);
        if (n > 0 && body_.Size() + n > maxBodyBytes_) {
            bodyTooLarge_ = true; // the file grew since its size was read
            Finish(0);
            return;
        }
        body_.Append(std::string_view(buffer, n));
        taken += n;
        // A short read means end or error, told apart below. If neither flag is set, the request
        // stays in progress for the next Poll.
        if (n < sizeof buffer) break;
    }
    if (std::ferror(local.file)) {
        error_ = url_ + ": reading " + local.path + " failed: " + std::strerror(errno);
        result_ = WebRequestResult::NetworkError;
        local_.reset();
    } else if (std::feof(local.file)) {
        Finish(0);
    }
}

} // namespace Platform
