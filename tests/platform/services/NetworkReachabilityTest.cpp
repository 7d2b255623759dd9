#include "platform/services/NetworkReachability.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Platform;

TEST(NetworkReachability, LocalNetworkNeedsAnUpInterfaceOtherThanLoopback) {
    const NetworkInterfaceState loopback{"lo", true, true, true};
    struct Case {
        std::vector<NetworkInterfaceState> interfaces;
        NetworkReachability expected;
    };
    const Case cases[] = {
        {{}, NetworkReachability::NotReachable},
        {{loopback}, NetworkReachability::NotReachable},
        {{loopback, {"eth0", false, false, true}}, NetworkReachability::NotReachable}, // down
        {{loopback, {"eth0", true, false, false}}, NetworkReachability::NotReachable}, // no address yet
        {{loopback, {"eth0", true, false, true}}, NetworkReachability::LocalNetwork},
        {{{"wlan0", true, false, true}}, NetworkReachability::LocalNetwork},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyReachability(c.interfaces), c.expected) << c.interfaces.size();
    }
}

TEST(NetworkReachability, ListsTheLoopbackInterface) {
    std::vector<NetworkInterfaceState> interfaces = ListNetworkInterfaces();
    EXPECT_TRUE(std::any_of(interfaces.begin(), interfaces.end(), [](const NetworkInterfaceState& item) {
        return item.isLoopback && item.isUp && item.hasInternetAddress;
    }));
    EXPECT_EQ(GetNetworkReachability(), ClassifyReachability(interfaces));
}
