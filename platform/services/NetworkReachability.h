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

/// Desktop rule: a local network when an interface other than loopback is up and has an
/// address, otherwise not reachable (desktops have no carrier data).
[[nodiscard]] NetworkReachability ClassifyReachability(const std::vector<NetworkInterfaceState>& interfaces);

/// The system's interfaces (one entry per interface name); empty when they cannot be listed.
[[nodiscard]] std::vector<NetworkInterfaceState> ListNetworkInterfaces();

/// Whether the network can be reached now. Cheap enough to ask once per start, not per frame.
[[nodiscard]] NetworkReachability GetNetworkReachability();

[[nodiscard]] const char* ToString(NetworkReachability reachability);

} // namespace Platform
