#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

/// Opens web addresses in the system browser. Only http and https addresses with a host and
/// without spaces or control characters are opened; anything else (file:, javascript:, a bare
/// path) is refused with a warning. The opening itself is a replaceable function, so the
/// headless game and tests record the address instead of starting a browser.
class WebOpener {
public:
    /// Hands an accepted address on; false when it could not be opened.
    using OpenFunction = std::function<bool(const std::string& address)>;

    /// Opens through `opener`; by default the system browser.
    explicit WebOpener(OpenFunction opener = SystemBrowser());

    /// The system browser (through SDL); logs a warning when the platform cannot open it.
    [[nodiscard]] static OpenFunction SystemBrowser();
    /// Opens nothing: logs the address at info level and reports success (headless runs).
    [[nodiscard]] static OpenFunction LogOnly();

    /// True for an address Open would hand to the opener.
    [[nodiscard]] static bool IsOpenable(std::string_view address);

    /// Opens the address when it is openable; false when refused or the opener failed.
    bool Open(std::string_view address);

    /// Every address handed to the opener so far, in order.
    [[nodiscard]] const std::vector<std::string>& OpenedAddresses() const { return opened; }

private:
    OpenFunction opener;
    std::vector<std::string> opened;
};

} // namespace Platform
