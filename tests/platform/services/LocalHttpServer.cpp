#include "LocalHttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace IlvoTest {
namespace {

// The longest time Run sleeps before it looks at `stopped_` again.
constexpr int kPollMilliseconds = 50;
// This limit applies to each wait for more bytes, not to the request head as a whole.
constexpr int kRequestReadMilliseconds = 2000;

// send may take only part of the bytes, so the loop goes on from the offset reached. MSG_NOSIGNAL
// turns a closed peer into an error result; without it SIGPIPE could end the whole test process.
// After an error the rest is dropped.
void SendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

// Reads until the end of the request head; empty when the client sends nothing in time.
std::string ReadRequestHead(int fd) {
    std::string head;
    char buffer[4096];
    // The blank line can arrive split over two reads, so the whole text is searched again each
    // time. The size is checked before a read, so the head can pass 65536 by up to 4095 bytes.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        pollfd item{fd, POLLIN, 0};
        if (::poll(&item, 1, kRequestReadMilliseconds) <= 0) return {};
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return {};
        head.append(buffer, static_cast<std::size_t>(n));
    }
    return head;
}

// The value of a request header (name matched without regard to case); empty when absent.
std::string HeaderValue(const std::string& head, const std::string& name) {
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string key = "\r\n" + name + ":";
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    std::size_t at = lower.find(key);
    if (at == std::string::npos) return {};
    std::size_t start = head.find_first_not_of(' ', at + key.size());
    std::size_t end = head.find("\r\n", start);
    return head.substr(start, end - start);
}

const char* Reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

LocalHttpServer::LocalHttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 16) != 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe(wakePipe_) != 0) {
        throw std::runtime_error("test HTTP server: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    // The thread starts last, when the descriptors it polls are set. The socket is already
    // listening, so a client that connects before the first poll waits in the queue.
    thread_ = std::thread([this] { Run(); });
}

LocalHttpServer::~LocalHttpServer() {
    // The pipe is closed only after Stop has joined the thread, which polls its read end.
    Stop();
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

void LocalHttpServer::Route(const std::string& path, Response response) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(response);
}

void LocalHttpServer::Route(const std::string& path, int status, std::string body) {
    Response response;
    response.status = status;
    response.body = std::move(body);
    Route(path, std::move(response));
}

void LocalHttpServer::RouteTruncated(const std::string& path, std::string body, std::size_t declaredLength) {
    Response response;
    response.body = std::move(body);
    response.mode = Mode::Truncate;
    // Only the Content-Length header uses this number. With 100 declared and a body of 10 bytes,
    // the client sees the connection close 90 bytes early.
    response.declaredLength = declaredLength;
    Route(path, std::move(response));
}

void LocalHttpServer::RouteSilent(const std::string& path) {
    Response response;
    response.mode = Mode::NeverAnswer;
    Route(path, std::move(response));
}

void LocalHttpServer::RouteRedirect(const std::string& path, const std::string& location) {
    Response response;
    response.status = 302;
    response.extraHeaders.push_back("Location: " + location);
    Route(path, std::move(response));
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::ServeRanges(int client, const Response& response, const std::string& range,
                                  const std::string& ifRange) {
    std::size_t from = 0;
    const bool asked = range.rfind("bytes=", 0) == 0 && (ifRange.empty() || ifRange == response.etag);
    if (asked) from = std::stoul(range.substr(6));
    const bool partial = asked && from > 0 && from < response.body.size();
    if (!partial) from = 0;
    const std::size_t length = response.body.size() - from;
    std::string answer = partial ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
    answer += "Content-Length: " + std::to_string(length) + "\r\nAccept-Ranges: bytes\r\nETag: " + response.etag +
              "\r\nConnection: close\r\n";
    if (partial)
        answer += "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(response.body.size() - 1) +
                  "/" + std::to_string(response.body.size()) + "\r\n";
    const std::size_t sent = response.sliceBytes == 0 ? length : std::min(length, response.sliceBytes);
    answer += "\r\n" + response.body.substr(from, sent);
    SendAll(client, answer);
    ::close(client);
}

std::vector<std::string> LocalHttpServer::RangesAsked() const {
    std::lock_guard lock(mutex_);
    return ranges_;
}

int LocalHttpServer::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool LocalHttpServer::WaitForClientHangUps(int count, std::chrono::milliseconds maxWait) {
    std::unique_lock lock(mutex_);
    // `hangUps_` counts from the server's start, so hang-ups that came before this call count too
    // and the wait can end at once. The result is false if the time runs out first.
    return changed_.wait_for(lock, maxWait, [&] { return hangUps_ >= count; });
}

void LocalHttpServer::Stop() {
    // After the first Stop the thread is no longer joinable, so the destructor's second call does
    // nothing.
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    // The byte ends the poll at once instead of leaving Run to its timeout.
    char wake = 1;
    (void)!::write(wakePipe_[1], &wake, 1);
    thread_.join();
    ::close(listenFd_);
    // This has to follow the join, because the server thread changes `silent_` without a lock.
    for (int fd : silent_) ::close(fd);
    silent_.clear();
}

void LocalHttpServer::Run() {
    while (true) {
        {
            std::lock_guard lock(mutex_);
            if (stopped_) return;
        }
        // Rebuilt in each round because `silent_` changes. Index 0 is the listening socket, 1 the
        // wake pipe, and the silent connections start at 2.
        std::vector<pollfd> items = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        for (int fd : silent_) items.push_back({fd, POLLIN, 0});
        if (::poll(items.data(), items.size(), kPollMilliseconds) < 0) continue;
        if (items[1].revents) return;
        for (std::size_t i = 2; i < items.size(); ++i) {
            if (!items[i].revents) continue;
            char buffer[256];
            // More bytes from a waiting client are thrown away and are no hang-up; an end of
            // stream or an error is. Erasing from `silent_` does not disturb this loop, which
            // walks the separate `items`.
            if (::recv(items[i].fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) continue;
            ::close(items[i].fd);
            std::erase(silent_, items[i].fd);
            std::lock_guard lock(mutex_);
            ++hangUps_;
            changed_.notify_all();
        }
        if (items[0].revents & POLLIN) {
            int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) Serve(client);
        }
    }
}

void LocalHttpServer::Serve(int client) {
    std::string head = ReadRequestHead(client);
    std::size_t pathStart = head.find(' ');
    std::size_t pathEnd = pathStart == std::string::npos ? pathStart : head.find(' ', pathStart + 1);
    std::string path = pathEnd == std::string::npos ? "" : head.substr(pathStart + 1, pathEnd - pathStart - 1);
    Response response;
    const std::string range = HeaderValue(head, "Range");
    {
        std::lock_guard lock(mutex_);
        ++requests_;
        ranges_.push_back(range);
        auto found = routes_.find(path);
        if (found != routes_.end()) {
            response = found->second;
        } else {
            response.status = 404;
            response.body = "<html><body>no such page</body></html>";
        }
    }
    if (response.mode == Mode::NeverAnswer) {
        silent_.push_back(client);
        return;
    }
    if (response.mode == Mode::Ranges) {
        ServeRanges(client, response, range, HeaderValue(head, "If-Range"));
        return;
    }
    std::size_t length = response.mode == Mode::Truncate ? response.declaredLength : response.body.size();
    std::string answer = "HTTP/1.0 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
    if (response.mode != Mode::NoLength) answer += "Content-Length: " + std::to_string(length) + "\r\n";
    answer += "Connection: close\r\n";
    for (const std::string& header : response.extraHeaders) answer += header + "\r\n";
    answer += "\r\n" + response.body;
    SendAll(client, answer);
    ::close(client);
}

} // namespace IlvoTest
