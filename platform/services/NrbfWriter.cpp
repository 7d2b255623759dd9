/*
 * Serializes one record as an MS-NRBF stream holding a root object, its library, a list object and
 * the list's Int32 backing array. The exact byte count is computed first, a zeroed buffer of that
 * size is allocated, and the records are then written front to back through a cursor that does no
 * bounds checking. Size calculation and write sequence must therefore change together. Objects
 * refer to each other by fixed ids, so the root names the list, and the list names the array,
 * before either has been written.
 */
#include "platform/services/NrbfWriter.h"

#include "platform/services/NrbfFormat.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>

namespace Platform {

namespace {

// Object ids as the serializer hands them out for this graph: the root object first, then the
// library, then the list and its array in the order they are reached.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kListId = 3;
constexpr std::int32_t kArrayId = 4;

// Bytes that ByteSink::String will emit for this text: one prefix byte per started 7 bits of
// length, at least one even for empty text, plus the text. A 200-byte name needs two prefix bytes,
// so 202.
std::size_t PrefixedSize(const std::string& text) {
    std::size_t groups = 1;
    for (auto length = static_cast<std::uint32_t>(text.size()) >> 7; length != 0; length >>= 7) ++groups;
    return groups + text.size();
}

// Writes into a buffer sized exactly beforehand: no growth, and the array in one copy.
class ByteSink {
public:
    // The cursor points into the sink's own buffer, so bytes must stay declared before at, and a
    // copied sink would still write through the old pointer.
    explicit ByteSink(std::size_t size) : bytes(size, '\0'), at(bytes.data()) {}

    void U8(std::uint8_t value) { *at++ = static_cast<char>(value); }
    void I32(std::int32_t value) {
        auto bits = static_cast<std::uint32_t>(value);
        // Shifting out the low byte first gives little-endian output whatever the host's byte
        // order.
        for (int shift = 0; shift < 32; shift += 8) *at++ = static_cast<char>(static_cast<std::uint8_t>(bits >> shift));
    }
    void I32s(const std::vector<std::int32_t>& values) {
        if constexpr (std::endian::native == std::endian::little) {
            // An empty vector may return a null data pointer, which memcpy must not receive even
            // for zero bytes.
            if (!values.empty()) std::memcpy(at, values.data(), values.size() * 4);
            at += values.size() * 4;
        } else {
            for (std::int32_t v : values) I32(v);
        }
    }
    void Zeros(std::size_t count) { at += count; } // the buffer starts zeroed
    void Record(Nrbf::RecordType type) { U8(static_cast<std::uint8_t>(type)); }
    /// Length-prefixed string: the UTF-8 byte count in 7-bit groups, low group first.
    void String(const std::string& text) {
        auto length = static_cast<std::uint32_t>(text.size());
        do {
            // The high bit marks that another group follows: length 200 is written as 0xC8, 0x01.
            std::uint8_t group = length & 0x7F;
            length >>= 7;
            U8(length != 0 ? (group | 0x80) : group);
        } while (length != 0);
        std::memcpy(at, text.data(), text.size());
        at += text.size();
    }

    std::string bytes;
    char* at;
};

} // namespace

// Grows the capacity by doubling until it holds size, starting at 4 when it is zero or negative.
// From 0, five items give 8; from 3, seven items give 12. The 64-bit arithmetic keeps doubling
// from overflowing before the Int32 cap applies.
std::int32_t NrbfListCapacity(std::int32_t startCapacity, std::size_t size) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::int64_t capacity = std::max<std::int32_t>(startCapacity, 0);
    const auto needed = static_cast<std::int64_t>(std::min<std::size_t>(size, kMax));
    while (capacity < needed) capacity = capacity == 0 ? 4 : std::min(capacity * 2, kMax);
    return static_cast<std::int32_t>(capacity);
}

std::string WriteNrbfProgress(const NrbfProgressRecord& record, const NrbfProgressNames& names) {
    using Nrbf::BinaryType;
    using Nrbf::PrimitiveType;
    using Nrbf::RecordType;

    const auto size = static_cast<std::int32_t>(record.listItems.size());
    const std::int32_t capacity = NrbfListCapacity(record.listCapacity, record.listItems.size());
    auto u8 = [](auto e) { return static_cast<std::uint8_t>(e); };

    static const std::string kItems = Nrbf::kListItemsMember, kSize = Nrbf::kListSizeMember,
                             kVersion = Nrbf::kListVersionMember;
    // One parenthesised group per record, in write order; 17 is the header's type byte plus four
    // Int32s, and the final 1 is the end marker.
    const std::size_t total = 17 + (1 + 4 + PrefixedSize(names.libraryName)) +
                              (1 + 4 + PrefixedSize(names.className) + 4 + PrefixedSize(names.intMemberName) +
                               PrefixedSize(names.listMemberName) + 3 + PrefixedSize(names.listTypeName) + 4 + 4 + 5) +
                              (1 + 4 + PrefixedSize(names.listTypeName) + 4 + PrefixedSize(kItems) +
                               PrefixedSize(kSize) + PrefixedSize(kVersion) + 6 + 5 + 8) +
                              (1 + 4 + 4 + 1 + 4 * static_cast<std::size_t>(capacity)) + 1;
    ByteSink out(total);

    out.Record(RecordType::SerializationHeader);
    out.I32(kRootId);
    out.I32(-1); // header id
    out.I32(1); // major version
    out.I32(0); // minor version

    out.Record(RecordType::BinaryLibrary);
    out.I32(kLibraryId);
    out.String(names.libraryName);

    out.Record(RecordType::ClassWithMembersAndTypes);
    out.I32(kRootId);
    out.String(names.className);
    out.I32(2);
    out.String(names.intMemberName);
    out.String(names.listMemberName);
    out.U8(u8(BinaryType::Primitive));
    out.U8(u8(BinaryType::SystemClass));
    // Extra type information follows all the type bytes, in member order: the primitive kind for
    // the integer, then the class name for the list.
    out.U8(u8(PrimitiveType::Int32));
    out.String(names.listTypeName);
    out.I32(kLibraryId);
    // Member values follow in the order the names were declared; the integer is stored inline, the
    // list as a reference.
    out.I32(record.intValue);
    out.Record(RecordType::MemberReference);
    out.I32(kListId);

    out.Record(RecordType::SystemClassWithMembersAndTypes);
    out.I32(kListId);
    out.String(names.listTypeName);
    out.I32(3);
    out.String(kItems);
    out.String(kSize);
    out.String(kVersion);
    out.U8(u8(BinaryType::PrimitiveArray));
    out.U8(u8(BinaryType::Primitive));
    out.U8(u8(BinaryType::Primitive));
    // The first Int32 is the array's element type; the other two describe the size and version
    // members.
    out.U8(u8(PrimitiveType::Int32));
    out.U8(u8(PrimitiveType::Int32));
    out.U8(u8(PrimitiveType::Int32));
    out.Record(RecordType::MemberReference);
    out.I32(kArrayId);
    out.I32(size);
    out.I32(record.listVersion);

    out.Record(RecordType::ArraySinglePrimitive);
    out.I32(kArrayId);
    // The array's length is the capacity, while the list's size member holds the used count. Five
    // items with capacity 8 give 20 bytes of data and 12 of zeros.
    out.I32(capacity);
    out.U8(u8(PrimitiveType::Int32));
    out.I32s(record.listItems);
    out.Zeros(4 * static_cast<std::size_t>(capacity - size));

    out.Record(RecordType::MessageEnd);
    assert(out.at == out.bytes.data() + out.bytes.size());
    // A member is not moved implicitly on return, so without std::move the whole buffer would be
    // copied.
    return std::move(out.bytes);
}

} // namespace Platform
