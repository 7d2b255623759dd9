/*
 * Asks the operating system for its interface addresses and boils them down to one reachability
 * value. The raw entries are copied out of the system's list, merged into one state per interface
 * name, and then classified. Merging and classifying work on plain vectors, so they run without
 * touching the system.
 */
#include "platform/services/NetworkReachability.h"

#include <algorithm>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace Platform {

NetworkReachability ClassifyReachability(const std::vector<NetworkInterfaceState>& interfaces) {
    bool local = std::any_of(interfaces.begin(), interfaces.end(), [](const NetworkInterfaceState& item) {
        return item.isUp && !item.isLoopback && item.hasInternetAddress;
    });
    return local ? NetworkReachability::LocalNetwork : NetworkReachability::NotReachable;
}

std::vector<NetworkInterfaceState> MergeInterfaceEntries(const std::vector<InterfaceAddressEntry>& entries) {
    std::vector<NetworkInterfaceState> interfaces;
    for (const InterfaceAddressEntry& entry : entries) {
        auto found = std::find_if(interfaces.begin(), interfaces.end(),
                                  [&](const NetworkInterfaceState& known) { return known.name == entry.name; });
        if (found == interfaces.end()) {
            interfaces.push_back({entry.name});
            // push_back may move the elements, which leaves the old iterator invalid, so it is
            // taken again.
            found = interfaces.end() - 1;
        }
        // Facts add up over entries: a link entry without an address followed by an AF_INET entry
        // of the same name leaves hasInternetAddress true.
        found->isUp = found->isUp || (entry.flags & IFF_UP) != 0;
        found->isLoopback = found->isLoopback || (entry.flags & IFF_LOOPBACK) != 0;
        found->hasInternetAddress =
            found->hasInternetAddress || entry.addressFamily == AF_INET || entry.addressFamily == AF_INET6;
    }
    return interfaces;
}

std::vector<NetworkInterfaceState> ListNetworkInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {};
    std::vector<InterfaceAddressEntry> entries;
    for (ifaddrs* item = list; item; item = item->ifa_next) {
        if (!item->ifa_name) continue;
        // ifa_addr may be null for an interface without an address; such an entry still counts for
        // its flags.
        entries.push_back({item->ifa_name, item->ifa_flags, item->ifa_addr ? item->ifa_addr->sa_family : AF_UNSPEC});
    }
    // The names were copied into strings above, so the list can be released before merging.
    freeifaddrs(list);
    return MergeInterfaceEntries(entries);
}

NetworkReachability GetNetworkReachability() { return ClassifyReachability(ListNetworkInterfaces()); }

const char* ToString(NetworkReachability reachability) {
    switch (reachability) {
    case NetworkReachability::NotReachable: return "not reachable";
    case NetworkReachability::CarrierData: return "carrier data";
    case NetworkReachability::LocalNetwork: return "local network";
    }
    return "unknown";
}

} // namespace Platform
