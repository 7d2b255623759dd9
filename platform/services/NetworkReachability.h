#pragma once

#include <string>
#include <vector>

namespace Platform {

enum class NetworkReachability { NotReachable, CarrierData, LocalNetwork };

/// One network interface as the system reports it.
struct NetworkInterfaceState {
    std::string name;
    bool isUp = false;
    bool isLoopback = false;
    bool hasInternetAddress = false; ///< an IPv4 or IPv6 address is assigned
};

/// One entry of the system's interface list, which names an interface once per address and once
/// more for the link itself (that entry has no internet address).
struct InterfaceAddressEntry {
    std::string name;
    unsigned flags = 0; ///< the interface's IFF_* flags
    int addressFamily = 0; ///< AF_* of the entry's address (AF_UNSPEC: none)
};

/// The interfaces, one per name in the order first listed, from the system's entries.
[[nodiscard]] std::vector<NetworkInterfaceState>
MergeInterfaceEntries(const std::vector<InterfaceAddressEntry>& entries);

/// Desktop rule: a local network when an interface other than loopback is up and has an
/// address, otherwise not reachable (desktops have no carrier data).
[[nodiscard]] NetworkReachability ClassifyReachability(const std::vector<NetworkInterfaceState>& interfaces);

/// The system's interfaces (one entry per interface name); empty when they cannot be listed.
[[nodiscard]] std::vector<NetworkInterfaceState> ListNetworkInterfaces();

/// Whether the network can be reached now. Cheap enough to ask once per start, not per frame.
[[nodiscard]] NetworkReachability GetNetworkReachability();

[[nodiscard]] const char* ToString(NetworkReachability reachability);

} // namespace Platform
