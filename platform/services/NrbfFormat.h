/*
 * Names the numeric codes that mark records, member types and primitive values in the binary
 * object format, plus the field names of a serialized list. The numbers and strings are part of
 * the stored data, so changing one breaks the reading of existing data.
 */
#pragma once

#include <cstdint>

// Constants of the binary object format (MS-NRBF) shared by its reader and writer.
namespace Platform::Nrbf {

enum class RecordType : std::uint8_t {
    SerializationHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

// In the format, Primitive and PrimitiveArray are followed by a PrimitiveType code, while String
// and Object need nothing further.
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// The format leaves 4 unused, so the values must stay explicit.
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

/// Member names of the serializer's growable list.
inline constexpr const char* kListItemsMember = "_items";
// The items array can be longer than the list; this field tells how many leading entries count.
inline constexpr const char* kListSizeMember = "_size";
inline constexpr const char* kListVersionMember = "_version";

} // namespace Platform::Nrbf
