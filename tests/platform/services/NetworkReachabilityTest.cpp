/*
 * Checks that reachability is judged per interface after its scattered entries have been brought
 * together. Invented entries go through MergeInterfaceEntries, which yields one state per name,
 * and then through ClassifyReachability, which looks for one interface that is up, has an internet
 * address and is not the loopback. The last test takes the same path with the machine's real
 * interfaces.
 */
#include "platform/services/NetworkReachability.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <net/if.h>
#include <sys/socket.h>

using namespace Platform;

// The system lists an interface once per address and once for its link (no internet address),
// in any order; reachability must come from the interface as a whole, never from one entry.
TEST(NetworkReachability, JudgesEachInterfaceByAllItsEntries) {
    // The cases for an interface that is down use IFF_BROADCAST instead, so their flags are not
    // empty but lack both of these bits.
    constexpr unsigned kUp = IFF_UP | IFF_RUNNING;
    const InterfaceAddressEntry loLink{"lo", kUp | IFF_LOOPBACK, AF_PACKET};
    const InterfaceAddressEntry lo4{"lo", kUp | IFF_LOOPBACK, AF_INET};
    const InterfaceAddressEntry lo6{"lo", kUp | IFF_LOOPBACK, AF_INET6};
    struct Case {
        const char* what;
        std::vector<InterfaceAddressEntry> entries;
        NetworkReachability expected;
    };
    // LocalNetwork is expected only where a single interface other than `lo` meets both
    // conditions; the other rows each leave at least one condition unmet.
    const Case cases[] = {
        {"nothing listed", {}, NetworkReachability::NotReachable},
        {"loopback only, with both addresses", {loLink, lo4, lo6}, NetworkReachability::NotReachable},
        {"address after the link entry",
         {loLink, {"eth0", kUp, AF_PACKET}, lo4, {"eth0", kUp, AF_INET}},
         NetworkReachability::LocalNetwork},
        {"link entry after the address",
         {{"eth0", kUp, AF_INET}, {"eth0", kUp, AF_PACKET}},
         NetworkReachability::LocalNetwork},
        {"IPv6 only",
         {loLink, lo6, {"wlan0", kUp, AF_PACKET}, {"wlan0", kUp, AF_INET6}},
         NetworkReachability::LocalNetwork},
        {"cable in, no address yet", {loLink, lo4, {"eth0", kUp, AF_PACKET}}, NetworkReachability::NotReachable},
        {"entry without an address", {{"tun0", kUp, AF_UNSPEC}}, NetworkReachability::NotReachable},
        {"address on an interface that is down",
         {loLink, lo4, {"eth0", IFF_BROADCAST, AF_PACKET}, {"eth0", IFF_BROADCAST, AF_INET}},
         NetworkReachability::NotReachable},
        // Up on one interface and an address on another make no reachable interface.
        {"up and address on different interfaces",
         {{"eth0", IFF_BROADCAST, AF_INET}, {"wlan0", kUp, AF_PACKET}, lo4},
         NetworkReachability::NotReachable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyReachability(MergeInterfaceEntries(c.entries)), c.expected) << c.what;
    }

    // The entries of the two interfaces are interleaved, so merging only neighbours would give
    // more than two states. The result keeps the order in which the names first appear.
    const std::vector<NetworkInterfaceState> merged =
        MergeInterfaceEntries({loLink, {"eth0", kUp, AF_PACKET}, lo4, {"eth0", kUp, AF_INET6}, lo6});
    ASSERT_EQ(merged.size(), 2u) << "one state per interface name";
    EXPECT_EQ(merged[0].name, "lo");
    // The loopback keeps its address and its up state in the merged result; leaving it out is the
    // job of the classification, not of the merge.
    EXPECT_TRUE(merged[0].isLoopback && merged[0].isUp && merged[0].hasInternetAddress);
    EXPECT_EQ(merged[1].name, "eth0");
    EXPECT_TRUE(!merged[1].isLoopback && merged[1].isUp && merged[1].hasInternetAddress);
}

TEST(NetworkReachability, ListsTheLoopbackInterface) {
    std::vector<NetworkInterfaceState> interfaces = ListNetworkInterfaces();
    EXPECT_TRUE(std::any_of(interfaces.begin(), interfaces.end(), [](const NetworkInterfaceState& item) {
        return item.isLoopback && item.isUp && item.hasInternetAddress;
    }));
    // The answer is compared with the list read just before and not with a fixed value, because
    // the machine may or may not have a network.
    EXPECT_EQ(GetNetworkReachability(), ClassifyReachability(interfaces));
}
