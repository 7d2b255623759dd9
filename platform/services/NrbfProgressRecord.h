#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

/// Type name the .NET binary serializer records for its generic list of Int32; a file that names
/// the list this way can be read by that serializer as well as by ours.
inline constexpr const char* kNrbfInt32ListTypeName =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

/// Names written into a binary object stream (MS-NRBF) holding one object of the shape
/// { Int32 member, list-of-Int32 member }. The caller owns the names; the writer copies nothing.
struct NrbfProgressNames {
    std::string libraryName; ///< library (assembly) name recorded for the class
    std::string className; ///< full class name, namespace included
    std::string intMemberName; ///< the Int32 member, written first
    std::string listMemberName; ///< the list member, written second
    std::string listTypeName = kNrbfInt32ListTypeName; ///< type name recorded for the list
};

/// The values of that one object: an Int32 and a growable list of Int32 with the list's own
/// bookkeeping, so a file read and written again keeps what the list recorded.
struct NrbfProgressRecord {
    std::int32_t intValue = 0; ///< the Int32 member
    std::vector<std::int32_t> listItems; ///< the list's entries, in order
    std::int32_t listVersion = 0; ///< the list's change counter: one more for every addition
    std::int32_t listCapacity = 0; ///< length of the list's backing array when last read or written

    friend bool operator==(const NrbfProgressRecord&, const NrbfProgressRecord&) = default;
};

/// Backing-array length a growable list reaches when it holds `size` entries after starting
/// with `startCapacity` and growing one entry at a time: 0 for an empty list, then 4, doubling.
[[nodiscard]] std::int32_t NrbfListCapacity(std::int32_t startCapacity, std::size_t size);

} // namespace Platform
