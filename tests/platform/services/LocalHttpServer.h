#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace IlvoTest {

/// A tiny HTTP/1.0 server on 127.0.0.1 (a free port) running in a thread, for download tests.
/// Every connection gets one answer from the route table and is closed; unknown paths get 404.
class LocalHttpServer {
public:
    enum class Mode {
        Answer, ///< status, headers and the whole body
        Truncate, ///< announces `declaredLength` bytes, sends the body, then closes
        NeverAnswer, ///< reads the request and keeps the connection open without a word
        NoLength, ///< no Content-Length: the body ends when the connection closes
        /// Honours "Range: bytes=N-" (with "If-Range" against `etag`) and sends at most
        /// `sliceBytes` of what it announces before closing: a slow server whose every
        /// connection breaks off, by design and without waiting.
        Ranges,
    };
    struct Response {
        int status = 200;
        std::string body;
        Mode mode = Mode::Answer;
        std::size_t declaredLength = 0;
        std::vector<std::string> extraHeaders;
        std::string etag; ///< Ranges: the validator the server announces
        std::size_t sliceBytes = 0; ///< Ranges: most body bytes sent per connection (0: all)
    };

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void Route(const std::string& path, Response response);
    void Route(const std::string& path, int status, std::string body);
    /// Announces `declaredLength` bytes but sends only `body`.
    void RouteTruncated(const std::string& path, std::string body, std::size_t declaredLength);
    void RouteSilent(const std::string& path);
    void RouteRedirect(const std::string& path, const std::string& location);
    /// Closes the listening socket and every connection; later requests are refused.
    void Stop();
    [[nodiscard]] std::string Url(const std::string& path) const;
    [[nodiscard]] int RequestCount() const;
    /// The Range header of every request so far, in order (empty for a request without one).
    [[nodiscard]] std::vector<std::string> RangesAsked() const;
    /// Waits (bounded) until `count` never-answered connections were closed by the client.
    [[nodiscard]] bool WaitForClientHangUps(int count, std::chrono::milliseconds maxWait);

private:
    void Run();
    void Serve(int client);
    void ServeRanges(int client, const Response& response, const std::string& range, const std::string& ifRange);

    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Response> routes_;
    std::vector<int> silent_;
    int requests_ = 0;
    std::vector<std::string> ranges_;
    int hangUps_ = 0;
    bool stopped_ = false;
};

} // namespace IlvoTest
