#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

/// The 128-bit version of an asset bundle. Its text form is 32 hex digits; the all-zero version
/// asks for whatever the server has now.
class BundleVersion {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    /// The all-zero version.
    BundleVersion() = default;
    explicit BundleVersion(const Bytes& bytes) : bytes_(bytes) {}

    /// Parses 32 hex digits (either case). An empty text gives the all-zero version; anything
    /// else (wrong length, a non-hex character, spaces) gives std::nullopt and sets `error`.
    [[nodiscard]] static std::optional<BundleVersion> Parse(std::string_view text, std::string& error);

    /// 32 lower-case hex digits; Parse(ToString()) gives the same version.
    [[nodiscard]] std::string ToString() const;
    [[nodiscard]] bool IsZero() const;
    [[nodiscard]] const Bytes& GetBytes() const { return bytes_; }

    friend bool operator==(const BundleVersion&, const BundleVersion&) = default;

private:
    Bytes bytes_{};
};

} // namespace Platform
