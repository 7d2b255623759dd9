// Downloads in a browser page: http and https addresses go through the browser's fetch (it keeps
// the page's own rules on where a page may fetch from, and follows redirects itself); file
// addresses name files of the page's file system (the packed content) and are read in slices.
// A broken-off download is not resumed here: the answer's validator stays empty, so nothing of it
// is kept for a later start.
#include "platform/services/Log.h"
#include "platform/services/WebRequest.h"
#include "platform/services/WebRequestLocalFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <emscripten/fetch.h>
#include <filesystem>
#include <sys/stat.h>

namespace Platform {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The path of a file address of this device with its percent-escapes decoded; empty when the
// address names another host, is malformed or decodes to a NUL byte.
std::string LocalPath(std::string_view url) {
    std::string_view rest = url.substr(std::string_view("file://").size());
    if (StartsWithNoCase(rest, "localhost/")) rest.remove_prefix(std::string_view("localhost").size());
    if (rest.empty() || rest.front() != '/') return {};
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        const int hi = i + 2 < rest.size() ? HexValue(rest[i + 1]) : -1;
        const int lo = i + 2 < rest.size() ? HexValue(rest[i + 2]) : -1;
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return {};
        path += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return path;
}

} // namespace

// The page's file system has no pipes or devices that block; fstat tells the rest.
std::FILE* OpenRegularFile(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "not a regular file";
        std::fclose(file);
        return nullptr;
    }
    return file;
}

// The browser's fetch; its callbacks note the outcome, Poll takes it.
struct WebRequest::Handles {
    emscripten_fetch_t* fetch = nullptr;
    bool finished = false;
    bool failed = false;

    Handles() = default;
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
    ~Handles() {
        // Closing an unfinished fetch aborts it.
        if (fetch) emscripten_fetch_close(fetch);
    }
};

std::unique_ptr<WebRequest> WebRequest::CreateForFile(std::string_view url, const WebRequestOptions& options,
                                                      std::string& error) {
    return ForLocalPath(std::string(url), LocalPath(url), options, error);
}

std::unique_ptr<WebRequest> WebRequest::Create(std::string_view url, const WebRequestOptions& options,
                                               std::string& error) {
    if (!IsSupportedAddress(url)) {
        error = "refusing to fetch '" + std::string(url) + "': only http, https and file addresses are supported";
        return nullptr;
    }
    if (StartsWithNoCase(url, "file://")) return CreateForFile(url, options, error);
    std::unique_ptr<WebRequest> request(new WebRequest(std::string(url), std::make_unique<Handles>()));
    request->maxBodyBytes_ = options.maxBodyBytes;
    request->maxBytesPerPoll_ = options.maxBytesPerPoll;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(std::max<long long>(0, options.totalTimeout.count()));
    attr.userData = request->handles_.get();
    attr.onsuccess = [](emscripten_fetch_t* fetch) { static_cast<Handles*>(fetch->userData)->finished = true; };
    attr.onerror = [](emscripten_fetch_t* fetch) {
        auto* handles = static_cast<Handles*>(fetch->userData);
        handles->finished = true;
        handles->failed = true;
    };
    request->handles_->fetch = emscripten_fetch(&attr, request->url_.c_str());
    if (!request->handles_->fetch) {
        error = "cannot start a download of '" + request->url_ + "': the browser refused the request";
        return nullptr;
    }
    return request;
}

WebRequest::WebRequest(std::string url, std::unique_ptr<Handles> handles)
    : url_(std::move(url)), handles_(std::move(handles)) {}

WebRequest::WebRequest(std::string url, std::unique_ptr<LocalFile> local)
    : url_(std::move(url)), local_(std::move(local)) {}

WebRequest::~WebRequest() = default;

void WebRequest::Poll() {
    if (IsDone()) return;
    if (local_) return PollFile();
    if (!handles_->finished) return;
    emscripten_fetch_t* fetch = handles_->fetch;
    httpStatus_ = fetch->status;
    if (handles_->failed && fetch->status == 0) {
        error_ = url_ + ": " + (fetch->statusText[0] ? fetch->statusText : "no answer");
        result_ = WebRequestResult::NetworkError;
        handles_.reset();
        return;
    }
    if (fetch->numBytes > maxBodyBytes_) {
        bodyTooLarge_ = true;
    } else if (fetch->numBytes > 0) {
        body_.Append(std::string_view(fetch->data, static_cast<std::size_t>(fetch->numBytes)));
    }
    Finish(0);
}

void WebRequest::Finish(int) {
    if (bodyTooLarge_) {
        error_ = url_ + ": the body is larger than the limit of " + std::to_string(maxBodyBytes_) + " bytes";
        result_ = WebRequestResult::NetworkError;
        body_.Clear();
        Log::Error("Download refused: " + error_);
    } else if (httpStatus_ >= 400) {
        error_ = url_ + ": HTTP error " + std::to_string(httpStatus_);
        result_ = WebRequestResult::HttpError;
    } else {
        result_ = WebRequestResult::Success;
    }
    handles_.reset();
    local_.reset();
}

void WebRequest::Cancel() {
    if (IsDone()) return;
    handles_.reset();
    local_.reset();
    error_ = url_ + ": cancelled";
    result_ = WebRequestResult::Cancelled;
}

void WebRequest::WaitForActivity(std::chrono::milliseconds) {
    // A page cannot block: the browser answers between frames.
}

const char* ToString(WebRequestResult result) {
    switch (result) {
    case WebRequestResult::InProgress: return "in progress";
    case WebRequestResult::Success: return "success";
    case WebRequestResult::NetworkError: return "network error";
    case WebRequestResult::HttpError: return "HTTP error";
    case WebRequestResult::Cancelled: return "cancelled";
    }
    return "unknown";
}

} // namespace Platform
