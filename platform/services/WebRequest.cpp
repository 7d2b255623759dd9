/*
 * Runs one download at a time per request object, over libcurl's multi interface for http and
 * https and over a plain file handle for file addresses. Create checks the scheme, sets up either
 * source and returns the request; the caller then calls Poll until IsDone. During a Poll curl
 * calls OnBodyBytes, which gathers the body within a per-poll budget and a total limit, and when
 * the transfer ends Finish turns curl's code and the HTTP status into a result. A null `handles_`
 * goes with a file request or a finished one, so code that touches curl first checks for either.
 */
#include "platform/services/WebRequest.h"

#include "platform/services/Log.h"
#include "platform/services/WebRequestLocalFile.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

// curl_global_init must run once before any handle exists; a function-local static does it on
// first use.
void EnsureCurlInitialised() {
    // Initialisation of a local static is thread-safe, so simultaneous first calls still run
    // curl's setup once.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

} // namespace

// The open does not wait, so a FIFO cannot hold it.
std::FILE* OpenRegularFile(const std::string& path, std::string& error) {
    // O_NONBLOCK makes opening a FIFO without a writer return at once; the type check below then
    // turns it away.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    // The check is on the open descriptor, not the path, so the file examined is the very one that
    // will be read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        // errno is copied before close, which may overwrite it.
        error = std::strerror(errno);
        ::close(fd);
    }
    // On success the stream owns the descriptor, so fclose releases both; after a failed fdopen
    // this returns null.
    return file;
}

// Owns everything curl needs for one transfer. The error buffer and header list live here because
// curl keeps pointers to them instead of copying them.
struct WebRequest::Handles {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Handles() = default;
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
    ~Handles() {
        // Removing the easy handle before cleaning it up closes its connection at once.
        if (multi && easy) curl_multi_remove_handle(multi, easy);
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        // Freed last, since the easy handle refers to the list until it is cleaned up; a null list
        // is accepted.
        curl_slist_free_all(headers);
    }
};

std::unique_ptr<WebRequest> WebRequest::CreateForFile(std::string_view url, const WebRequestOptions& options,
                                                      std::string& error) {
    EnsureCurlInitialised();
    // curl's parser gives the path with its percent-escapes decoded, as its file protocol would.
    const std::string text(url);
    CURLU* parsed = curl_url();
    char* host = nullptr;
    char* path = nullptr;
    bool ok = parsed && curl_url_set(parsed, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK &&
              curl_url_get(parsed, CURLUPART_PATH, &path, CURLU_URLDECODE) == CURLUE_OK;
    if (ok && curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host &&
        std::string_view(host) != "localhost") {
        ok = false;
    }
    std::string local = ok && path ? std::string(path) : std::string();
    // The strings belong to curl and are copied into `local` first; these calls accept null, so a
    // failed parse needs no separate path.
    curl_free(host);
    curl_free(path);
    curl_url_cleanup(parsed);
    return ForLocalPath(text, std::move(local), options, error);
}

std::unique_ptr<WebRequest> WebRequest::Create(std::string_view url, const WebRequestOptions& options,
                                               std::string& error) {
    if (!IsSupportedAddress(url)) {
        error = "refusing to fetch '" + std::string(url) + "': only http, https and file addresses are supported";
        return nullptr;
    }
    if (StartsWithNoCase(url, "file://")) return CreateForFile(url, options, error);
    EnsureCurlInitialised();
    // Held by the owning struct from the start, so an early return frees whichever handle was
    // created.
    auto handles = std::make_unique<Handles>();
    handles->multi = curl_multi_init();
    handles->easy = curl_easy_init();
    if (!handles->multi || !handles->easy) {
        error = "cannot start a download of '" + std::string(url) + "': curl could not allocate its handles";
        return nullptr;
    }
    // Plain new, because make_unique cannot reach the private constructor.
    std::unique_ptr<WebRequest> request(new WebRequest(std::string(url), std::move(handles)));
    CURL* easy = request->handles_->easy;
    request->maxBodyBytes_ = options.maxBodyBytes;
    request->maxBytesPerPoll_ = options.maxBytesPerPoll;
    // Each step runs only while the earlier ones succeeded, so one check at the end covers the
    // whole chain.
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, request->url_.c_str()) == CURLE_OK;
    // The scheme check above is repeated inside curl so that no redirect can reach another
    // protocol; redirects may not go to file addresses at all.
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects)) == CURLE_OK;
    // For curl a zero here means its own default connect timeout, while a zero total timeout below
    // means no limit.
    ok = ok && curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count())) ==
                   CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count())) == CURLE_OK;
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    ok = ok && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->handles_->errorBuffer) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnBodyBytes) == CURLE_OK;
    // curl hands this pointer back to OnBodyBytes, so the request must stay at one address; it
    // lives on the heap and cannot be copied.
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get()) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_USERAGENT, "ILVO") == CURLE_OK;
    // A declared length above the limit ends the transfer before any byte of the body.
    ok = ok &&
         curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes)) == CURLE_OK;
    if (options.resumeFrom > 0) {
        // A resumeFrom of 500 gives "500-", sent as "Range: bytes=500-". curl copies the string,
        // so a local is enough.
        const std::string range = std::to_string(options.resumeFrom) + "-";
        ok = ok && curl_easy_setopt(easy, CURLOPT_RANGE, range.c_str()) == CURLE_OK;
        // A line break in the validator would split it into further header lines, so such a value
        // is not sent.
        if (!options.ifRange.empty() && options.ifRange.find_first_of("\r\n") == std::string::npos) {
            request->handles_->headers =
                curl_slist_append(request->handles_->headers, ("If-Range: " + options.ifRange).c_str());
            ok = ok && request->handles_->headers &&
                 curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request->handles_->headers) == CURLE_OK;
        }
    }
    ok = ok && curl_multi_add_handle(request->handles_->multi, easy) == CURLM_OK;
    // Returning null destroys the request, and with it the handles and the header list.
    if (!ok) {
        error = "cannot start a download of '" + request->url_ + "': curl rejected the transfer options";
        return nullptr;
    }
    return request;
}

WebRequest::WebRequest(std::string url, std::unique_ptr<Handles> handles)
    : url_(std::move(url)), handles_(std::move(handles)) {}

WebRequest::WebRequest(std::string url, std::unique_ptr<LocalFile> local)
    : url_(std::move(url)), local_(std::move(local)) {}

// Defined here because unique_ptr needs the complete Handles and LocalFile types to delete them.
WebRequest::~WebRequest() = default;

// Returning the full count tells curl to go on. The budget is tested before a chunk is taken, so a
// poll may overshoot by part of one: with a budget of 100 and chunks of 60, two are taken and the
// third pauses.
std::size_t WebRequest::OnBodyBytes(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    const std::size_t bytes = size * count;
    if (request->maxBytesPerPoll_ > 0 && request->bytesThisPoll_ >= request->maxBytesPerPoll_) {
        request->paused_ = true;
        return CURL_WRITEFUNC_PAUSE; // curl keeps these bytes and hands them over again after the pause
    }
    if (!request->bodyReserved_) {
        // One allocation for a body of known length instead of copies while it grows.
        request->bodyReserved_ = true;
        // Stays -1 when the server declared no length. A length above the limit reserves nothing,
        // so a false header cannot cause a huge allocation.
        curl_off_t length = -1;
        if (curl_easy_getinfo(request->handles_->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
            length > 0 && static_cast<std::uint64_t>(length) <= request->maxBodyBytes_) {
            request->body_.Reserve(static_cast<std::size_t>(length));
        }
    }
    // A body without a declared length (or one that lies about it) is cut off here.
    if (bytes > request->maxBodyBytes_ - std::min(request->maxBodyBytes_, request->body_.Size())) {
        // With a limit of 100 and 90 bytes held, 10 are left, so a chunk of 20 ends here. The flag
        // lets Finish report the limit rather than a write error.
        request->bodyTooLarge_ = true;
        return 0; // curl ends the transfer with a write error
    }
    // Chunks, not one growing string: what arrived is never copied again on this thread.
    request->body_.Append(std::string_view(data, bytes));
    request->bytesThisPoll_ += bytes;
    return bytes;
}

void WebRequest::Poll() {
    if (IsDone()) return;
    if (local_) return PollFile();
    // Reset before unpausing, because curl_easy_pause may itself deliver the held bytes to
    // OnBodyBytes. `paused_` is cleared first for the same reason: that call can set it again.
    bytesThisPoll_ = 0;
    if (paused_) {
        paused_ = false;
        curl_easy_pause(handles_->easy, CURLPAUSE_CONT);
    }
    int running = 0;
    CURLMcode code = curl_multi_perform(handles_->multi, &running);
    if (code != CURLM_OK) {
        error_ = url_ + ": " + curl_multi_strerror(code);
        result_ = WebRequestResult::NetworkError;
        handles_.reset();
        return;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(handles_->multi, &queued)) {
        if (message->msg == CURLMSG_DONE) {
            // Finish destroys the handles that own `message`, so the loop must not go on after it.
            Finish(message->data.result);
            return;
        }
    }
}

// Needs the easy handle alive, so Finish calls it before the release. The -1 in the lookup picks
// the last answer of a redirect chain, and each value is copied because curl may reuse its storage
// on the next lookup.
void WebRequest::ReadRangeHeaders() {
    auto header = [this](const char* name) -> std::string {
        curl_header* found = nullptr;
        if (curl_easy_header(handles_->easy, name, 0, CURLH_HEADER, -1, &found) != CURLHE_OK || !found) return {};
        return found->value ? found->value : "";
    };
    validator_ = header("ETag");
    if (validator_.empty()) validator_ = header("Last-Modified");
    acceptsRanges_ = header("Accept-Ranges").find("bytes") != std::string::npos;
    // "bytes N-M/T": where this answer's bytes begin in the whole body.
    const std::string range = header("Content-Range");
    if (httpStatus_ == 206 && range.rfind("bytes ", 0) == 0) {
        std::uint64_t start = 0;
        const char* first = range.data() + 6;
        const auto [end, error] = std::from_chars(first, range.data() + range.size(), start);
        // "bytes 500-999/1000" sets 500: parsing starts after the six characters of "bytes " and
        // must stop at the dash. Without a leading number `rangeStart_` stays empty.
        if (error == std::errc() && end != first && *end == '-') rangeStart_ = start;
        acceptsRanges_ = true;
    }
}

void WebRequest::Finish(int curlCode) {
    if (handles_) {
        curl_easy_getinfo(handles_->easy, CURLINFO_RESPONSE_CODE, &httpStatus_);
        ReadRangeHeaders();
    }
    // Tested before the curl code, because a body cut off by OnBodyBytes also arrives as a write
    // error. File requests come with code 0 and status 0.
    if (bodyTooLarge_ || curlCode == CURLE_FILESIZE_EXCEEDED) {
        error_ = url_ + ": the body is larger than the limit of " + std::to_string(maxBodyBytes_) + " bytes";
        result_ = WebRequestResult::NetworkError;
        body_.Clear();
        Log::Error("Download refused: " + error_);
    } else if (curlCode != CURLE_OK) {
        // `detail` may point into the handles' own buffer, so the message is built before they are
        // released. The bytes received so far stay in the body.
        const char* detail =
            handles_->errorBuffer[0] ? handles_->errorBuffer : curl_easy_strerror(static_cast<CURLcode>(curlCode));
        error_ = url_ + ": " + detail;
        result_ = WebRequestResult::NetworkError;
    } else if (httpStatus_ >= 400) {
        error_ = url_ + ": HTTP error " + std::to_string(httpStatus_);
        result_ = WebRequestResult::HttpError;
    } else {
        result_ = WebRequestResult::Success;
    }
    // Releasing the handles now closes the connection instead of keeping it until destruction.
    handles_.reset();
    local_.reset();
}

void WebRequest::Cancel() {
    if (IsDone()) return;
    // The destructors abort the transfer or close the file; bytes already received remain
    // readable.
    handles_.reset();
    local_.reset();
    error_ = url_ + ": cancelled";
    result_ = WebRequestResult::Cancelled;
}

void WebRequest::WaitForActivity(std::chrono::milliseconds maxWait) {
    if (IsDone() || local_) return; // a file is always ready
    int ready = 0;
    // Waits only for socket activity and returns early when there is some; the caller must still
    // Poll to move the transfer on.
    curl_multi_wait(handles_->multi, nullptr, 0, static_cast<int>(maxWait.count()), &ready);
}

const char* ToString(WebRequestResult result) {
    switch (result) {
    case WebRequestResult::InProgress: return "in progress";
    case WebRequestResult::Success: return "success";
    case WebRequestResult::NetworkError: return "network error";
    case WebRequestResult::HttpError: return "HTTP error";
    case WebRequestResult::Cancelled: return "cancelled";
    }
    // Reached only by a value outside the enumerators.
    return "unknown";
}

} // namespace Platform
