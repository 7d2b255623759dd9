/*
 * Runs a routine that waits for a web request inside an engine stepped by hand, with the local
 * server at the other end. One test lets the transfer finish and checks the result; the other
 * destroys the game object in the middle and looks for the closed connection on the server's side.
 */
#include "platform/services/PollUntilDone.h"

#include "LocalHttpServer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/services/WebRequest.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {

struct Downloader : Component {
    std::string body;
    long status = 0;
    bool finished = false;
    int frames = 0;
    WebRequest* inFlight = nullptr; // lets the test wait for socket activity between frames
    // `url` is taken by value so that the routine holds its own copy; the caller's temporary
    // string is gone before the transfer ends. The request is a local of the routine and is
    // destroyed with it.
    Routine Fetch(std::string url) {
        std::string error;
        auto request = WebRequest::Create(url, WebRequestOptions{}, error);
        inFlight = request.get();
        co_await PollUntilDone(*request);
        // Cleared while the request still exists, so the test's loop does not wait on a destroyed
        // one.
        inFlight = nullptr;
        status = request->HttpStatus();
        body = request->Body();
        finished = true;
    }
    void Update() override { ++frames; }
};

} // namespace

TEST(PollUntilDone, RoutineReceivesTheBodyWithoutBlockingAFrame) {
    IlvoTest::LocalHttpServer server;
    server.Route("/bundle", 200, "payload");
    Engine engine;
    Downloader& d = engine.CreateGameObject("d").AddComponent<Downloader>();
    d.StartRoutine(d.Fetch(server.Url("/bundle")));
    // The loop is bounded: 2000 rounds with waits of up to 5 ms give up after roughly ten seconds.
    for (int i = 0; i < 2000 && !d.finished; ++i) {
        engine.Step(1.0f / 60);
        if (d.inFlight) d.inFlight->WaitForActivity(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(d.finished);
    EXPECT_EQ(d.status, 200);
    EXPECT_EQ(d.body, "payload");
    EXPECT_GE(d.frames, 1); // frames kept running while the transfer was in flight
}

TEST(PollUntilDone, AbandoningTheRoutineCancelsTheTransfer) {
    IlvoTest::LocalHttpServer server;
    server.RouteSilent("/never");
    Engine engine;
    GameObject& o = engine.CreateGameObject("d");
    Downloader& d = o.AddComponent<Downloader>();
    d.StartRoutine(d.Fetch(server.Url("/never")));
    // The server does not answer this path, so the request is still open when the object is
    // destroyed.
    for (int i = 0; i < 5; ++i) engine.Step(1.0f / 60);
    engine.DestroyImmediate(o);
    EXPECT_TRUE(server.WaitForClientHangUps(1, std::chrono::milliseconds(2000)));
}
