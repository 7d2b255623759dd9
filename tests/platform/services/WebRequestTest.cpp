#include "platform/services/WebRequest.h"

#include "LocalHttpServer.h"
#include "ServicesTestFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Platform;
using namespace std::chrono_literals;
using IlvoTest::LocalHttpServer;

namespace {

// Polls as a frame loop would, waiting on the sockets in between; bounded so a fault cannot hang.
void PollUntilDone(WebRequest& request) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!request.IsDone() && std::chrono::steady_clock::now() < deadline) {
        request.Poll();
        if (!request.IsDone()) request.WaitForActivity(20ms);
    }
}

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
    const Case cases[] = {
        {"/ok", WebRequestResult::Success, 200, "hello bundle", ""},
        {"/missing", WebRequestResult::HttpError, 404, "<html><body>no such page</body></html>", "HTTP error 404"},
        {"/error", WebRequestResult::HttpError, 500, "<html>server broke</html>", "HTTP error 500"},
        {"/truncated", WebRequestResult::NetworkError, 200, "only ten b", "/truncated"},
        {"/silent", WebRequestResult::NetworkError, 0, "", "timed out"},
    };
    WebRequestOptions options;
    options.totalTimeout = 300ms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = Fetch(server.Url(c.path), options);
        ASSERT_TRUE(request && request->IsDone());
        EXPECT_EQ(request->Result(), c.result);
        EXPECT_EQ(request->HttpStatus(), c.status);
        EXPECT_EQ(request->Body(), c.body);
        EXPECT_NE(request->Error().find(c.errorPart), std::string::npos) << request->Error();
        if (c.result == WebRequestResult::Success) {
            EXPECT_TRUE(request->Error().empty());
        }
    }
}

TEST(WebRequest, FileAddresses) {
    auto folder = IlvoTest::FreshServicesFolder();
    std::ofstream(folder / "data.bin", std::ios::binary) << std::string("a\0b", 3);

    auto found = Fetch("file://" + (folder / "data.bin").string());
    EXPECT_EQ(found->Result(), WebRequestResult::Success);
    EXPECT_EQ(found->Body(), std::string("a\0b", 3));

    auto missing = Fetch("FILE://" + (folder / "none.bin").string());
    EXPECT_EQ(missing->Result(), WebRequestResult::NetworkError);
    EXPECT_NE(missing->Error().find("none.bin"), std::string::npos);
}

TEST(WebRequest, OnlyHttpHttpsAndFileAreFetched) {
    for (const char* url : {"ftp://127.0.0.1/x", "gopher://127.0.0.1/", "javascript:alert(1)", "", "127.0.0.1/x",
                            " http://127.0.0.1/"}) {
        std::string error;
        EXPECT_EQ(WebRequest::Create(url, {}, error), nullptr) << url;
        EXPECT_NE(error.find("only http, https and file"), std::string::npos) << url;
    }
}

TEST(WebRequest, RedirectToAFileIsNotFollowed) {
    auto folder = IlvoTest::FreshServicesFolder();
    std::ofstream(folder / "secret.txt") << "private";
    LocalHttpServer server;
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
        EXPECT_TRUE(server.WaitForClientHangUps(destroy ? 2 : 1, 5s));
    }
}
