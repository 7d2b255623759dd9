#include "platform/services/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace Platform {
namespace {

// curl_global_init must run once before any handle exists; a function-local static does it on
// first use.
void EnsureCurlInitialised() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

} // namespace

struct WebRequest::Handles {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Handles() = default;
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
    ~Handles() {
        // Removing the easy handle before cleaning it up closes its connection at once.
        if (multi && easy) curl_multi_remove_handle(multi, easy);
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
    }
};

bool WebRequest::IsSupportedAddress(std::string_view url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://") || StartsWithNoCase(url, "file://");
}

std::unique_ptr<WebRequest> WebRequest::Create(std::string_view url, const WebRequestOptions& options,
                                               std::string& error) {
    if (!IsSupportedAddress(url)) {
        error = "refusing to fetch '" + std::string(url) + "': only http, https and file addresses are supported";
        return nullptr;
    }
    EnsureCurlInitialised();
    auto handles = std::make_unique<Handles>();
    handles->multi = curl_multi_init();
    handles->easy = curl_easy_init();
    if (!handles->multi || !handles->easy) {
        error = "cannot start a download of '" + std::string(url) + "': curl could not allocate its handles";
        return nullptr;
    }
    std::unique_ptr<WebRequest> request(new WebRequest(std::string(url), std::move(handles)));
    CURL* easy = request->handles_->easy;
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, request->url_.c_str()) == CURLE_OK;
    // The scheme check above is repeated inside curl so that no redirect can reach another
    // protocol; redirects may not go to file addresses at all.
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects)) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                                static_cast<long>(options.connectTimeout.count())) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count())) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->handles_->errorBuffer) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnBodyBytes) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get()) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_USERAGENT, "ILVO") == CURLE_OK;
    ok = ok && curl_multi_add_handle(request->handles_->multi, easy) == CURLM_OK;
    if (!ok) {
        error = "cannot start a download of '" + request->url_ + "': curl rejected the transfer options";
        return nullptr;
    }
    return request;
}

WebRequest::WebRequest(std::string url, std::unique_ptr<Handles> handles)
    : url_(std::move(url)), handles_(std::move(handles)) {}

WebRequest::~WebRequest() = default;

std::size_t WebRequest::OnBodyBytes(char* data, std::size_t size, std::size_t count, void* self) {
    static_cast<WebRequest*>(self)->body_.append(data, size * count);
    return size * count;
}

void WebRequest::Poll() {
    if (IsDone()) return;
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
            Finish(message->data.result);
            return;
        }
    }
}

void WebRequest::Finish(int curlCode) {
    curl_easy_getinfo(handles_->easy, CURLINFO_RESPONSE_CODE, &httpStatus_);
    if (curlCode != CURLE_OK) {
        const char* detail = handles_->errorBuffer[0] ? handles_->errorBuffer
                                                      : curl_easy_strerror(static_cast<CURLcode>(curlCode));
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
}

void WebRequest::Cancel() {
    if (IsDone()) return;
    handles_.reset();
    error_ = url_ + ": cancelled";
    result_ = WebRequestResult::Cancelled;
}

void WebRequest::WaitForActivity(std::chrono::milliseconds maxWait) {
    if (IsDone()) return;
    int ready = 0;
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
    return "unknown";
}

} // namespace Platform
