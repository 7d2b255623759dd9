/*
 * Collects bytes in a list of strings, filling each up to its capacity before starting another,
 * and merges them only on request.
 */
#include "platform/services/ChunkedBytes.h"

#include <algorithm>

namespace Platform {

void ChunkedBytes::Reserve(std::size_t totalBytes) {
    // Has an effect only before the first chunk exists.
    if (!chunks_.empty() || totalBytes == 0) return;
    chunks_.emplace_back().reserve(totalBytes);
}

void ChunkedBytes::Append(std::string_view bytes) {
    while (!bytes.empty()) {
        if (chunks_.empty() || chunks_.back().size() == chunks_.back().capacity())
            chunks_.emplace_back().reserve(kChunkBytes);
        std::string& last = chunks_.back();
        // Measured from the real capacity, as a reserved chunk may have any size; staying within
        // it means append never reallocates.
        const std::size_t room = last.capacity() - last.size();
        const std::size_t taken = std::min(room, bytes.size());
        last.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        size_ += taken;
    }
}

std::string ChunkedBytes::Join() && {
    if (chunks_.size() == 1) {
        std::string only = std::move(chunks_.front());
        Clear();
        return only;
    }
    std::string all;
    all.reserve(size_);
    for (const std::string& chunk : chunks_) all += chunk;
    Clear();
    return all;
}

const std::string& ChunkedBytes::Joined() const {
    // Also true with no chunks, where one empty string is stored so that front() is valid.
    if (chunks_.size() != 1) {
        std::string all;
        all.reserve(size_);
        for (const std::string& chunk : chunks_) all += chunk;
        chunks_.clear();
        chunks_.push_back(std::move(all));
    }
    return chunks_.front();
}

void ChunkedBytes::Clear() {
    chunks_.clear();
    chunks_.shrink_to_fit();
    size_ = 0;
}

} // namespace Platform
