#include "platform/services/NrbfWriter.h"

#include "platform/services/NrbfFormat.h"

#include <algorithm>
#include <limits>

namespace Platform {

namespace {

// Object ids as the serializer hands them out for this graph: the root object first, then the
// library, then the list and its array in the order they are reached.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kListId = 3;
constexpr std::int32_t kArrayId = 4;

class ByteSink {
public:
    void U8(std::uint8_t value) { bytes.push_back(static_cast<char>(value)); }
    void I32(std::int32_t value) {
        auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            U8(static_cast<std::uint8_t>(bits >> shift));
    }
    void Record(Nrbf::RecordType type) { U8(static_cast<std::uint8_t>(type)); }
    /// Length-prefixed string: the UTF-8 byte count in 7-bit groups, low group first.
    void String(const std::string& text) {
        auto length = static_cast<std::uint32_t>(text.size());
        do {
            std::uint8_t group = length & 0x7F;
            length >>= 7;
            U8(length != 0 ? (group | 0x80) : group);
        } while (length != 0);
        bytes += text;
    }

    std::string bytes;
};

} // namespace

std::int32_t NrbfListCapacity(std::int32_t startCapacity, std::size_t size) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::int64_t capacity = std::max<std::int32_t>(startCapacity, 0);
    const auto needed = static_cast<std::int64_t>(std::min<std::size_t>(size, kMax));
    while (capacity < needed)
        capacity = capacity == 0 ? 4 : std::min(capacity * 2, kMax);
    return static_cast<std::int32_t>(capacity);
}

std::string WriteNrbfProgress(const NrbfProgressRecord& record, const NrbfProgressNames& names) {
    using Nrbf::BinaryType;
    using Nrbf::PrimitiveType;
    using Nrbf::RecordType;

    const auto size = static_cast<std::int32_t>(record.listItems.size());
    const std::int32_t capacity = NrbfListCapacity(record.listCapacity, record.listItems.size());
    auto u8 = [](auto e) { return static_cast<std::uint8_t>(e); };

    ByteSink out;
    out.bytes.reserve(64 + 2 * names.listTypeName.size() + names.libraryName.size() + names.className.size() +
                      4 * static_cast<std::size_t>(capacity));

    out.Record(RecordType::SerializationHeader);
    out.I32(kRootId);
    out.I32(-1); // header id
    out.I32(1);  // major version
    out.I32(0);  // minor version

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
    out.U8(u8(PrimitiveType::Int32));
    out.String(names.listTypeName);
    out.I32(kLibraryId);
    out.I32(record.intValue);
    out.Record(RecordType::MemberReference);
    out.I32(kListId);

    out.Record(RecordType::SystemClassWithMembersAndTypes);
    out.I32(kListId);
    out.String(names.listTypeName);
    out.I32(3);
    out.String(Nrbf::kListItemsMember);
    out.String(Nrbf::kListSizeMember);
    out.String(Nrbf::kListVersionMember);
    out.U8(u8(BinaryType::PrimitiveArray));
    out.U8(u8(BinaryType::Primitive));
    out.U8(u8(BinaryType::Primitive));
    out.U8(u8(PrimitiveType::Int32));
    out.U8(u8(PrimitiveType::Int32));
    out.U8(u8(PrimitiveType::Int32));
    out.Record(RecordType::MemberReference);
    out.I32(kArrayId);
    out.I32(size);
    out.I32(record.listVersion);

    out.Record(RecordType::ArraySinglePrimitive);
    out.I32(kArrayId);
    out.I32(capacity);
    out.U8(u8(PrimitiveType::Int32));
    for (std::int32_t value : record.listItems)
        out.I32(value);
    for (std::int32_t i = size; i < capacity; ++i)
        out.I32(0);

    out.Record(RecordType::MessageEnd);
    return std::move(out.bytes);
}

} // namespace Platform
