#pragma once

#include "platform/services/ChunkedBytes.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Platform {

/// Options of a download; copied at creation.
struct WebRequestOptions {
    /// Longest wait for the connection to be established.
    std::chrono::milliseconds connectTimeout{10000};
    /// Longest time for the whole transfer, connection included; zero means no limit.
    std::chrono::milliseconds totalTimeout{60000};
    /// Redirects followed (only to http and https addresses).
    int maxRedirects = 5;
    /// Largest body accepted, checked against the declared length before the transfer and
    /// against the bytes received while it runs; a larger body ends the request as a network
    /// error with an error line.
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
    /// Most body bytes taken in by one Poll(); the rest waits for the next, so that a fast
    /// source (a file, a local server) cannot hold a frame.
    std::size_t maxBytesPerPoll = std::size_t{2} * 1024 * 1024;
    /// Asks an http(s) server for the body from this byte on ("Range: bytes=N-"), to resume a
    /// download that broke off; 0 asks for all of it. A server that honours it answers 206
    /// (RangeStart() then says where its bytes begin); one that does not sends the whole body.
    std::uint64_t resumeFrom = 0;
    /// With resumeFrom: the validator (ETag or Last-Modified) of the bytes already held, sent as
    /// "If-Range", so that a changed body comes whole instead of as a tail of another one.
    std::string ifRange;

    static constexpr std::size_t kDefaultMaxBodyBytes = std::size_t{256} * 1024 * 1024;
};

/// How a request ended.
enum class WebRequestResult {
    InProgress,
    Success, ///< the transfer completed with a status below 400 (or a file was read)
    NetworkError, ///< no connection, time-out, truncated body, unreadable file
    HttpError, ///< the server answered with a status of 400 or more; the body is its error page
    Cancelled,
};

/// One download of an http, https or file address on a curl multi handle (a file address is read
/// by the request itself). Nothing blocks: Poll() moves the transfer on as far as the sockets
/// allow, taking in at most WebRequestOptions::maxBytesPerPoll, and returns. A routine waits for it
/// by polling once per frame until IsDone(). Destroying an unfinished request aborts the
/// transfer and closes its connection, so abandoning the waiting routine cancels the download.
class WebRequest {
public:
    /// Starts a GET of `url`. Only http://, https:// and file:// addresses are accepted; for any
    /// other address (or when curl cannot set the transfer up) it returns null and sets `error`.
    [[nodiscard]] static std::unique_ptr<WebRequest> Create(std::string_view url, const WebRequestOptions& options,
                                                            std::string& error);
    /// True when `url` names a scheme this class fetches (http, https, file; case-insensitive).
    [[nodiscard]] static bool IsSupportedAddress(std::string_view url);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    /// Advances the transfer without blocking; does nothing once done.
    void Poll();
    /// Aborts an unfinished transfer (result Cancelled); does nothing once done.
    void Cancel();
    /// Blocks up to `maxWait` until a socket of the transfer is ready. For tests and command-line
    /// tools only: a frame must never call it.
    void WaitForActivity(std::chrono::milliseconds maxWait);

    [[nodiscard]] bool IsDone() const { return result_ != WebRequestResult::InProgress; }
    [[nodiscard]] WebRequestResult Result() const { return result_; }
    [[nodiscard]] bool Succeeded() const { return result_ == WebRequestResult::Success; }
    /// The HTTP status of the answer (0 for file addresses and before any answer).
    [[nodiscard]] long HttpStatus() const { return httpStatus_; }
    /// The bytes received so far; after an HTTP error, the server's error page. Joins the
    /// chunks the body arrived in: for small bodies, or off the frame.
    [[nodiscard]] const std::string& Body() const { return body_.Joined(); }
    /// Moves the received bytes out as one string (the request keeps an empty body).
    [[nodiscard]] std::string TakeBody() { return std::move(body_).Join(); }
    /// Moves the received bytes out in the chunks they arrived in, without joining them, so
    /// that a large body can be joined on a worker thread.
    [[nodiscard]] ChunkedBytes TakeBodyChunks() { return std::exchange(body_, ChunkedBytes()); }
    /// Empty on success; otherwise says what failed, naming the address.
    [[nodiscard]] const std::string& Error() const { return error_; }
    [[nodiscard]] const std::string& Url() const { return url_; }
    /// What identifies this version of the body on the server: its ETag, else its Last-Modified
    /// date; empty when the answer had neither (then a broken-off body cannot be resumed safely).
    [[nodiscard]] const std::string& Validator() const { return validator_; }
    /// True when the server said it serves byte ranges of this body.
    [[nodiscard]] bool AcceptsRanges() const { return acceptsRanges_; }
    /// For a 206 answer, the byte of the whole body its bytes begin at; std::nullopt otherwise.
    [[nodiscard]] std::optional<std::uint64_t> RangeStart() const { return rangeStart_; }

private:
    struct Handles;
    struct LocalFile;
    WebRequest(std::string url, std::unique_ptr<Handles> handles);
    WebRequest(std::string url, std::unique_ptr<LocalFile> local);
    [[nodiscard]] static std::unique_ptr<WebRequest>
    CreateForFile(std::string_view url, const WebRequestOptions& options, std::string& error);
    /// A request reading the file at `path` (empty: the address names no file of this device).
    [[nodiscard]] static std::unique_ptr<WebRequest> ForLocalPath(std::string url, std::string path,
                                                                  const WebRequestOptions& options, std::string& error);
    void PollFile();
    void Finish(int curlCode);
    void ReadRangeHeaders();
    static std::size_t OnBodyBytes(char* data, std::size_t size, std::size_t count, void* self);

    std::string url_;
    std::unique_ptr<Handles> handles_;
    std::unique_ptr<LocalFile> local_;
    ChunkedBytes body_;
    std::string error_;
    long httpStatus_ = 0;
    std::string validator_;
    bool acceptsRanges_ = false;
    std::optional<std::uint64_t> rangeStart_;
    std::size_t maxBodyBytes_ = WebRequestOptions::kDefaultMaxBodyBytes;
    std::size_t maxBytesPerPoll_ = 0;
    std::size_t bytesThisPoll_ = 0;
    bool paused_ = false;
    bool bodyReserved_ = false;
    bool bodyTooLarge_ = false;
    WebRequestResult result_ = WebRequestResult::InProgress;
};

/// Text form of a result for log lines.
[[nodiscard]] const char* ToString(WebRequestResult result);

} // namespace Platform
