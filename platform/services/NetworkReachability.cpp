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

std::vector<NetworkInterfaceState> ListNetworkInterfaces() {
    std::vector<NetworkInterfaceState> interfaces;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return interfaces;
    // getifaddrs gives one record per address (and one for the link itself); merge them by name.
    for (ifaddrs* item = list; item; item = item->ifa_next) {
        if (!item->ifa_name) continue;
        auto found = std::find_if(interfaces.begin(), interfaces.end(),
                                  [&](const NetworkInterfaceState& known) { return known.name == item->ifa_name; });
        if (found == interfaces.end()) {
            interfaces.push_back({item->ifa_name});
            found = interfaces.end() - 1;
        }
        found->isUp = found->isUp || (item->ifa_flags & IFF_UP);
        found->isLoopback = found->isLoopback || (item->ifa_flags & IFF_LOOPBACK);
        int family = item->ifa_addr ? item->ifa_addr->sa_family : AF_UNSPEC;
        found->hasInternetAddress = found->hasInternetAddress || family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return interfaces;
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
