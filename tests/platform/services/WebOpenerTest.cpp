/*
 * Checks which web addresses are passed to the function that opens them, and what is logged and
 * recorded. The opener is a callback given at construction, so the tests put in a recorder, one
 * that fails, or the log-only one, and no browser is started.
 */
#include "platform/services/WebOpener.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace Platform;
using IlvoTest::LogCapture;

TEST(WebOpener, OnlyHttpAndHttpsAddressesReachTheOpener) {
    struct Case {
        const char* address;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.org/credits", true},
        {"http://localhost:8080/a?b=c#d", true},
        {"HTTPS://Example.org", true},
        {"https://user@example.org/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"JavaScript://example.org/%0Aalert(1)", false},
        {"data:text/html,<script>", false},
        {"mailto:someone@example.org", false},
        {"ftp://example.org/", false},
        {"/home/player/file.html", false},
        {"https:///etc/passwd", false},
        {"https://", false},
        {"http:example.org", false},
        {" https://example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--option", false},
        {"", false},
    };
    std::vector<std::string> handed;
    WebOpener opener([&](const std::string& address) {
        handed.push_back(address);
        return true;
    });
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(opener.Open(c.address), c.opened) << c.address;
        // Asking must not open anything: a call passed on from here would show up as a duplicate
        // in the list compared at the end.
        EXPECT_EQ(WebOpener::IsOpenable(c.address), c.opened) << c.address;
        if (c.opened) {
            expected.emplace_back(c.address);
            EXPECT_EQ(log.Count(LogType::Warning), 0) << c.address;
        } else {
            EXPECT_TRUE(log.Contains("only http and https addresses are opened", LogType::Warning)) << c.address;
        }
    }
    EXPECT_EQ(handed, expected);
    // The opener's own record holds the accepted addresses in call order, without the refused
    // ones.
    EXPECT_EQ(opener.OpenedAddresses(), expected);
}

TEST(WebOpener, FailingOpenerIsReportedAndLogOnlyOpensNothing) {
    WebOpener failing([](const std::string&) { return false; });
    EXPECT_FALSE(failing.Open("https://example.org"));

    LogCapture log;
    WebOpener headless(WebOpener::LogOnly());
    // Log-only counts as success, and the address is recorded as if opened.
    EXPECT_TRUE(headless.Open("https://example.org/end"));
    EXPECT_TRUE(log.Contains("Web: would open https://example.org/end", LogType::Info));
    EXPECT_EQ(headless.OpenedAddresses(), std::vector<std::string>{"https://example.org/end"});
}
