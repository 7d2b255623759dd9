#include "platform/services/WebRequest.h"

#include "LocalHttpServer.h"
#include "ServicesTestFolder.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace Platform;
using namespace std::chrono_literals;
using IlvoTest::LocalHttpServer;

namespace {

// The most a poll may take in beyond its slice: one read buffer (curl's hands over 16 KiB, the
// file reader reads 64 KiB).
constexpr std::size_t kLargestHandOver = 64 * 1024;

// Polls as a frame loop would, waiting on the sockets in between; bounded so a fault cannot hang.
void PollUntilDone(WebRequest& request) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!request.IsDone() && std::chrono::steady_clock::now() < deadline) {
        request.Poll();
        // Checked again because the poll may have finished the request, and waiting then would be
        // pointless.
        if (!request.IsDone()) request.WaitForActivity(20ms);
    }
}

// Returns null, with a test failure noted, when Create refuses the address. The request may still
// be unfinished if the ten-second bound ran out, so some callers assert IsDone first.
std::unique_ptr<WebRequest> Fetch(const std::string& url, WebRequestOptions options = {}) {
    std::string error;
    auto request = WebRequest::Create(url, options, error);
    EXPECT_TRUE(request) << error;
    if (request) PollUntilDone(*request);
    return request;
}

} // namespace

TEST(WebRequest, HttpAnswers) {
    LocalHttpServer server;
    server.Route("/ok", 200, "hello bundle");
    server.Route("/error", 500, "<html>server broke</html>");
    server.RouteTruncated("/truncated", "only ten b", 1000);
    server.RouteSilent("/silent");

    struct Case {
        const char* path;
        WebRequestResult result;
        long status;
        const char* body;
        const char* errorPart;
    };
    // A body cut short is a network error, yet the status 200 and the ten bytes that arrived stay
    // readable. An HTTP error likewise keeps the page the server sent.
    const Case cases[] = {
        {"/ok", WebRequestResult::Success, 200, "hello bundle", ""},
        {"/missing", WebRequestResult::HttpError, 404, "<html><body>no such page</body></html>", "HTTP error 404"},
        {"/error", WebRequestResult::HttpError, 500, "<html>server broke</html>", "HTTP error 500"},
        {"/truncated", WebRequestResult::NetworkError, 200, "only ten b", "/truncated"},
        {"/silent", WebRequestResult::NetworkError, 0, "", "timed out"},
    };
    WebRequestOptions options;
    // Far below the ten seconds PollUntilDone allows, so the silent route ends by the request's
    // own timeout and not by the loop giving up.
    options.totalTimeout = 300ms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = Fetch(server.Url(c.path), options);
        ASSERT_TRUE(request && request->IsDone());
        EXPECT_EQ(request->Result(), c.result);
        EXPECT_EQ(request->HttpStatus(), c.status);
        EXPECT_EQ(request->Body(), c.body);
        // An empty errorPart is found at position 0 of any string, so this proves nothing for the
        // success case; the check below covers that.
        EXPECT_NE(request->Error().find(c.errorPart), std::string::npos) << request->Error();
        if (c.result == WebRequestResult::Success) {
            EXPECT_TRUE(request->Error().empty());
        }
    }
}

TEST(WebRequest, BodiesAboveTheLimitAreRefusedWhetherDeclaredOrNot) {
    LocalHttpServer server;
    const std::string big(5000, 'b');
    server.Route("/declared", 200, big);
    server.Route("/undeclared", LocalHttpServer::Response{200, big, LocalHttpServer::Mode::NoLength, 0, {}, {}, 0});
    server.Route("/fits",
                 LocalHttpServer::Response{200, std::string(1000, 'f'), LocalHttpServer::Mode::NoLength, 0, {}, {}, 0});
    WebRequestOptions options;
    options.maxBodyBytes = 1000;
    for (const char* path : {"/declared", "/undeclared"}) {
        SCOPED_TRACE(path);
        IlvoTest::LogCapture log;
        auto request = Fetch(server.Url(path), options);
        ASSERT_TRUE(request && request->IsDone());
        EXPECT_EQ(request->Result(), WebRequestResult::NetworkError);
        EXPECT_NE(request->Error().find("larger than the limit of 1000 bytes"), std::string::npos) << request->Error();
        EXPECT_TRUE(request->Body().empty());
        EXPECT_TRUE(log.Contains("Download refused", LogType::Error));
    }
    auto fits = Fetch(server.Url("/fits"), options);
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->Result(), WebRequestResult::Success);
    EXPECT_EQ(fits->Body().size(), 1000u);
}

TEST(WebRequest, FileAddresses) {
    auto folder = IlvoTest::FreshServicesFolder();
    // The explicit length 3 keeps the zero byte; without it the string would end after "a".
    std::ofstream(folder / "data.bin", std::ios::binary) << std::string("a\0b", 3);

    auto found = Fetch("file://" + (folder / "data.bin").string());
    EXPECT_EQ(found->Result(), WebRequestResult::Success);
    EXPECT_EQ(found->Body(), std::string("a\0b", 3));

    // The scheme may be in capitals. A file that does not exist is reported by the finished
    // request, not by Create.
    auto missing = Fetch("FILE://" + (folder / "none.bin").string());
    EXPECT_EQ(missing->Result(), WebRequestResult::NetworkError);
    EXPECT_NE(missing->Error().find("none.bin"), std::string::npos);
}

TEST(WebRequest, AFileAddressOfAnythingButARegularFileIsRefusedWithoutWaiting) {
    // A FIFO without a writer would block its open for good; a folder or a device reads forever
    // or not at all.
    auto folder = IlvoTest::FreshServicesFolder();
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0644), 0);
    std::filesystem::create_directories(folder / "sub");
    for (const std::filesystem::path& path : {folder / "pipe", folder / "sub", std::filesystem::path("/dev/zero")}) {
        SCOPED_TRACE(path.string());
        auto request = Fetch("file://" + path.string());
        EXPECT_EQ(request->Result(), WebRequestResult::NetworkError);
        EXPECT_NE(request->Error().find("not a regular file"), std::string::npos) << request->Error();
    }
}

TEST(WebRequest, AFastSourceIsTakenInOverSeveralPolls) {
    auto folder = IlvoTest::FreshServicesFolder();
    std::string bytes(1 << 20, '\0');
    // The values wrap at 256, so byte 9 is 279 - 256 = 23, and zero bytes recur throughout the
    // file.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
    std::ofstream(folder / "big.bin", std::ios::binary) << bytes;
    WebRequestOptions options;
    options.maxBytesPerPoll = 64 * 1024;
    std::string error;
    auto request = WebRequest::Create("file://" + (folder / "big.bin").string(), options, error);
    ASSERT_TRUE(request) << error;
    int polls = 0;
    std::size_t before = 0;
    while (!request->IsDone() && polls < 10000) {
        request->Poll();
        ++polls;
        // At most 64 KiB + 64 KiB = 128 KiB per poll. The sizes are unsigned, so a body that
        // shrank would wrap to a huge number and fail here too.
        EXPECT_LE(request->Body().size() - before, options.maxBytesPerPoll + kLargestHandOver);
        before = request->Body().size();
    }
    EXPECT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
    EXPECT_EQ(request->Body(), bytes);
    // 1 MiB in slices of 64 KiB makes 16.
    EXPECT_GE(polls, 16) << "a file is read in slices, not in one frame";
}

TEST(WebRequest, OnlyHttpHttpsAndFileAreFetched) {
    for (const char* url :
         {"ftp://127.0.0.1/x", "gopher://127.0.0.1/", "javascript:alert(1)", "", "127.0.0.1/x", " http://127.0.0.1/"}) {
        std::string error;
        // Refusal comes from Create itself, as a null pointer with the reason in error, so there
        // is no request to poll.
        EXPECT_EQ(WebRequest::Create(url, {}, error), nullptr) << url;
        EXPECT_NE(error.find("only http, https and file"), std::string::npos) << url;
    }
}

TEST(WebRequest, RedirectToAFileIsNotFollowed) {
    auto folder = IlvoTest::FreshServicesFolder();
    std::ofstream(folder / "secret.txt") << "private";
    LocalHttpServer server;
    // A file address is fine when asked for directly, but a server must not be able to send the
    // client to one.
    server.RouteRedirect("/jump", "file://" + (folder / "secret.txt").string());
    auto request = Fetch(server.Url("/jump"));
    EXPECT_EQ(request->Result(), WebRequestResult::NetworkError);
    EXPECT_NE(request->Error().find("file"), std::string::npos) << request->Error();
    EXPECT_EQ(request->Body().find("private"), std::string::npos);
}

TEST(WebRequest, CancellingOrDestroyingClosesTheConnection) {
    LocalHttpServer server;
    server.RouteSilent("/silent");
    std::string error;
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "cancelled");
        auto request = WebRequest::Create(server.Url("/silent"), {}, error);
        // The server counts over both rounds, so the first waits for one request and the second
        // for two. Without this wait the request could end before it ever connected.
        ASSERT_TRUE(request) << error;
        // Poll until the server holds the connection, as a routine would over a few frames.
        for (int frame = 0; frame < 500 && server.RequestCount() < (destroy ? 2 : 1); ++frame) {
            request->Poll();
            request->WaitForActivity(10ms);
        }
        ASSERT_EQ(server.RequestCount(), destroy ? 2 : 1);
        if (destroy) {
            request.reset();
        } else {
            request->Cancel();
            EXPECT_TRUE(request->IsDone());
            EXPECT_EQ(request->Result(), WebRequestResult::Cancelled);
            request->Poll(); // harmless once done
        }
        // The hang-up is awaited from the server's side, since only there can the closed
        // connection be seen.
        EXPECT_TRUE(server.WaitForClientHangUps(destroy ? 2 : 1, 5s));
    }
}
