#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

/// Bytes that arrive bit by bit (a download without a declared length), kept in chunks so that
/// taking in more never moves or copies what already arrived: a string that grows by doubling
/// copies its whole content at every step, which near a limit of hundreds of MiB holds a frame
/// for a noticeable time. Joining into one string is left to whoever can afford it (a worker).
class ChunkedBytes {
public:
    /// Size of a chunk made for bytes of unknown length.
    static constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

    /// When the whole length is known before the first byte: one chunk of that size.
    void Reserve(std::size_t totalBytes);
    void Append(std::string_view bytes);
    [[nodiscard]] std::size_t Size() const { return size_; }
    [[nodiscard]] bool Empty() const { return size_ == 0; }
    [[nodiscard]] const std::vector<std::string>& Chunks() const { return chunks_; }
    /// All bytes as one string; the chunks are used up (one chunk is moved, not copied).
    [[nodiscard]] std::string Join() &&;
    /// All bytes as one string, kept (joined in place once); for small bodies such as error pages.
    [[nodiscard]] const std::string& Joined() const;
    void Clear();

private:
    mutable std::vector<std::string> chunks_;
    std::size_t size_ = 0;
};

} // namespace Platform
