/*
 * Reads a progress record, one Int32 and a list of Int32, out of a .NET binary object stream.
 * KnownLayout first tries the one byte sequence expected for this record; if anything differs,
 * Parser starts again from the first byte and handles the general format. Parser works in two
 * passes: ReadStream walks the records, collecting classes, objects and libraries by id, and
 * Resolve then follows ids from the root object to the wanted members. The second pass has to wait
 * for the first, because a reference may point to an object that comes later in the stream.
 */
#include "platform/services/NrbfReader.h"

#include "platform/services/NrbfFormat.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace Platform {

namespace {

using Nrbf::BinaryType;
using Nrbf::PrimitiveType;
using Nrbf::RecordType;

// Inline objects nest on the call stack; real streams nest one or two levels.
constexpr int kMaxDepth = 32;
// The format allows at most 32 dimensions.
constexpr std::int32_t kMaxRank = 32;

// The primitive field has a meaning just for the types Primitive and PrimitiveArray; for the
// others it stays Null.
struct MemberInfo {
    std::string name;
    BinaryType type = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null;
};

// Several objects can share one ClassInfo through its index. When typed is false the stream gave
// no member types, so the members' type fields are mere defaults and the values are read as
// records. libraryId counts only when hasLibrary is set.
struct ClassInfo {
    std::string name;
    std::vector<MemberInfo> members;
    bool typed = false;
    std::int32_t libraryId = 0;
    bool hasLibrary = false;
};

// Of the primitives, just Int32 keeps its value, as the record needs no other. The rest are
// checked and stepped over, leaving only their type, which is enough to refuse a member of the
// wrong type.
struct Value {
    enum class Kind { Null, Primitive, Reference, Object };
    Kind kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::Null;
    std::int32_t int32 = 0; // the value of an Int32 primitive
    std::int32_t id = 0; // target of a reference, or the id of an inline object
};

// For a class, values runs parallel to the members of the class at classIndex. For arrays of raw
// Int32, ints holds the elements. Strings and other arrays keep only their kind, so that an id
// pointing to them is known and can be refused where a list or an Int32 array is wanted.
struct Object {
    enum class Kind { Class, Int32Array, OtherArray, String };
    Kind kind = Kind::Class;
    std::size_t classIndex = 0;
    std::vector<Value> values;
    std::vector<std::int32_t> ints;
};

// Type codes that can stand before raw bytes. The format leaves 4 unused, and the codes for null
// and string lie above 16.
bool IsRawPrimitive(std::uint8_t type) { return type >= 1 && type <= 16 && type != 4; }

// Fixed byte size of a raw primitive; 0 for the variable-length ones (Char, Decimal).
std::size_t PrimitiveSize(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    default: return 0;
    }
}

// General reader for the format. Its reading methods return false on failure after storing a
// message, so a caller just passes false upwards. One Parser serves one Run, since position, error
// and tables are not reset.
class Parser {
public:
    explicit Parser(std::string_view bytes) : bytes_(bytes) {}

    // Resolve runs only after ReadStream has succeeded, so it can rely on known class indexes,
    // libraries and references. On failure the record is cleared and the first error is handed
    // out.
    NrbfReadResult Run(const NrbfProgressNames& names) {
        NrbfReadResult result;
        if (!ReadStream() || !Resolve(names, result)) {
            result.record.reset();
            result.error = error_;
        }
        return result;
    }

private:
    // ---- bytes ----------------------------------------------------------------------------

    bool Fail(std::string message) {
        // The stream parsed, but its objects are not the record: no single byte is to blame.
        if (error_.empty() && resolving_) error_ = std::move(message);
        // The first message wins, so a later failure on the way out cannot cover the cause.
        // Without a position from FailHere, the current read position is reported.
        if (error_.empty()) error_ = fmt::format("byte {}: {}", failAt_.value_or(pos_), message);
        return false;
    }
    // For errors noticed after the bytes were consumed: at is the offset where the bad item
    // starts, while pos_ is already past it.
    bool FailHere(std::size_t at, std::string message) {
        failAt_ = at;
        return Fail(std::move(message));
    }
    // Cannot wrap around, because pos_ moves forward only after a check that the bytes are there.
    std::size_t Remaining() const { return bytes_.size() - pos_; }
    // The count is 64 bits wide so that element count times element size can be passed in without
    // being cut off first.
    bool Need(std::uint64_t count, const char* what) {
        if (count <= Remaining()) return true;
        return Fail(fmt::format("{} needs {} bytes but only {} remain", what, count, Remaining()));
    }
    bool U8(std::uint8_t& out, const char* what) {
        if (!Need(1, what)) return false;
        out = static_cast<std::uint8_t>(bytes_[pos_++]);
        return true;
    }
    bool I32(std::int32_t& out, const char* what) {
        if (!Need(4, what)) return false;
        std::uint32_t bits = 0;
        // Integers are stored low byte first. Building them by shifts gives the same result on
        // every host: bytes 2C 01 00 00 make 0x2C + (1 << 8) = 300.
        for (int i = 0; i < 4; ++i) bits |= std::uint32_t(static_cast<std::uint8_t>(bytes_[pos_ + i])) << (8 * i);
        pos_ += 4;
        out = static_cast<std::int32_t>(bits);
        return true;
    }
    // Reads a length or count, which must not be negative. Callers depend on this when they
    // convert the number to an unsigned size.
    bool Count(std::int32_t& out, const char* what) {
        std::size_t at = pos_;
        if (!I32(out, what)) return false;
        if (out < 0) return FailHere(at, fmt::format("{} is negative ({})", what, out));
        return true;
    }
    // Length-prefixed string: the byte count in 7-bit groups, low group first, at most 5 groups.
    bool String(std::string& out, const char* what) {
        std::size_t at = pos_;
        std::uint32_t length = 0;
        for (int group = 0;; ++group) {
            std::uint8_t byte = 0;
            if (!U8(byte, what)) return false;
            // Four groups give 28 bits, so the fifth may add just 3 more. The mask also refuses a
            // continuation bit there, which ends the loop at the fifth byte at the latest.
            if (group == 4 && (byte & 0xF8) != 0)
                return FailHere(at, fmt::format("length of {} does not fit in 31 bits", what));
            // Example: bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300.
            length |= std::uint32_t(byte & 0x7F) << (7 * group);
            if ((byte & 0x80) == 0) break;
        }
        // The length is checked before the copy, so a huge length in a short stream fails without
        // a large allocation.
        if (!Need(length, what)) return false;
        out.assign(bytes_.substr(pos_, length));
        pos_ += length;
        return true;
    }
    bool Skip(std::uint64_t count, const char* what) {
        if (!Need(count, what)) return false;
        pos_ += static_cast<std::size_t>(count);
        return true;
    }

    bool PrimitiveTypeByte(PrimitiveType& out, const char* what) {
        std::size_t at = pos_;
        std::uint8_t type = 0;
        if (!U8(type, what)) return false;
        if (!IsRawPrimitive(type)) return FailHere(at, fmt::format("{} has invalid primitive type {}", what, type));
        out = static_cast<PrimitiveType>(type);
        return true;
    }

    // Reads a primitive that has no record byte of its own, its type being known from the class,
    // the array or the boxed value. Whatever the type, pos_ must end up exactly behind the value,
    // or everything after it would be misread.
    bool RawPrimitive(PrimitiveType type, Value& out) {
        out.kind = Value::Kind::Primitive;
        out.primitive = type;
        if (type == PrimitiveType::Int32) return I32(out.int32, "Int32 value");
        // A Decimal is stored as length-prefixed text, so String finds its end.
        if (type == PrimitiveType::Decimal) {
            std::string text;
            return String(text, "Decimal value");
        }
        if (type == PrimitiveType::Char) {
            std::size_t at = pos_;
            std::uint8_t lead = 0;
            if (!U8(lead, "Char value")) return false;
            // A Char is stored as UTF-8, and the lead byte tells how many bytes follow. For 0xE2,
            // 0xE2 >> 4 is 0xE, so 2 more are skipped; a lone continuation byte such as 0x80 falls
            // through to 4, which marks an error.
            std::size_t extra = lead < 0x80           ? 0
                                : (lead >> 5) == 0x6  ? 1
                                : (lead >> 4) == 0xE  ? 2
                                : (lead >> 3) == 0x1E ? 3
                                                      : 4;
            if (extra == 4) return FailHere(at, "Char value is not UTF-8");
            return Skip(extra, "Char value");
        }
        return Skip(PrimitiveSize(type), "primitive value");
    }

    // ---- objects --------------------------------------------------------------------------

    bool AddObject(std::int32_t id, Object object, std::size_t at) {
        // The index stored is the slot that the push_back below fills, so the two steps must stay
        // together. A duplicate id is refused before objects_ changes.
        if (!objectIndex_.emplace(id, objects_.size()).second)
            return FailHere(at, fmt::format("object id {} is defined twice", id));
        objects_.push_back(std::move(object));
        return true;
    }

    // ClassRecord and array elements call back into ObjectRecord through ValueRecord, so without
    // this limit a deeply nested stream could exhaust the call stack. Objects at the top level
    // have depth 0.
    bool CheckDepth(int depth) {
        if (depth > kMaxDepth) return Fail(fmt::format("objects nested deeper than {}", kMaxDepth));
        return true;
    }

    bool Library() {
        std::size_t at = pos_;
        std::int32_t id = 0;
        std::string name;
        if (!I32(id, "library id") || !String(name, "library name")) return false;
        if (!libraries_.emplace(id, std::move(name)).second)
            return FailHere(at, fmt::format("library id {} is defined twice", id));
        return true;
    }

    // Reads a library id that must already have been defined. Because of this check Resolve can
    // look up a class's library without handling a missing one.
    bool LibraryRef(std::int32_t& id) {
        std::size_t at = pos_;
        if (!I32(id, "library id")) return false;
        if (!libraries_.contains(id)) return FailHere(at, fmt::format("library id {} is not defined", id));
        return true;
    }

    // The type bytes of all members come first, followed by the extra details of those members
    // that need them, hence two loops. Merging them would read a detail as the next member's type.
    bool MemberTypes(ClassInfo& info) {
        for (MemberInfo& member : info.members) {
            std::size_t at = pos_;
            std::uint8_t type = 0;
            if (!U8(type, "member binary type")) return false;
            if (type > 7) return FailHere(at, fmt::format("member '{}' has invalid binary type {}", member.name, type));
            member.type = static_cast<BinaryType>(type);
        }
        for (MemberInfo& member : info.members) {
            std::string typeName;
            std::int32_t libraryId = 0;
            switch (member.type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                if (!PrimitiveTypeByte(member.primitive, "member type")) return false;
                break;
            // The class name is read just to get past it; what an object really is shows when its
            // own record is read.
            case BinaryType::SystemClass:
                if (!String(typeName, "member class name")) return false;
                break;
            case BinaryType::Class:
                if (!String(typeName, "member class name") || !LibraryRef(libraryId)) return false;
                break;
            default: break;
            }
        }
        info.typed = true;
        return true;
    }

    // Reads a class object in one of its five record forms and then its member values. ClassWithId
    // carries no description and borrows that of an earlier object; the other forms bring their
    // own, which is added to classes_. The object is registered after its values, so inline
    // objects inside it get earlier slots in objects_.
    bool ClassRecord(RecordType type, int depth, std::int32_t& id) {
        // The record type byte has already been consumed, so this is the offset of the object id.
        std::size_t at = pos_;
        std::size_t classIndex = 0;
        if (type == RecordType::ClassWithId) {
            std::int32_t metadataId = 0;
            if (!I32(id, "object id")) return false;
            std::size_t metaAt = pos_;
            if (!I32(metadataId, "metadata id")) return false;
            auto found = objectIndex_.find(metadataId);
            // A metadata id is the id of an object, not of a class, so it is looked up among the
            // objects and must belong to a class instance.
            if (found == objectIndex_.end() || objects_[found->second].kind != Object::Kind::Class)
                return FailHere(metaAt, fmt::format("metadata id {} names no earlier class object", metadataId));
            classIndex = objects_[found->second].classIndex;
        } else {
            ClassInfo info;
            std::int32_t memberCount = 0;
            if (!I32(id, "object id") || !String(info.name, "class name") || !Count(memberCount, "member count"))
                return false;
            // Each name takes at least one byte, so the loop is bounded by the stream.
            for (std::int32_t i = 0; i < memberCount; ++i) {
                MemberInfo member;
                if (!String(member.name, "member name")) return false;
                info.members.push_back(std::move(member));
            }
            // The two forms without types leave info.typed false, which makes the value loop below
            // expect a full record for each member.
            bool typed =
                type == RecordType::SystemClassWithMembersAndTypes || type == RecordType::ClassWithMembersAndTypes;
            if (typed && !MemberTypes(info)) return false;
            if (type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes) {
                if (!LibraryRef(info.libraryId)) return false;
                info.hasLibrary = true;
            }
            // Classes are remembered by index, since pointers into classes_ would break when the
            // vector grows.
            classIndex = classes_.size();
            classes_.push_back(std::move(info));
        }

        Object object;
        object.kind = Object::Kind::Class;
        object.classIndex = classIndex;
        for (std::size_t i = 0; i < classes_[classIndex].members.size(); ++i) {
            // Copied on purpose: ValueRecord can read an inline object whose class is added to
            // classes_, and a reference into the vector might then dangle. The loop condition
            // indexes classes_ afresh for the same reason.
            const MemberInfo member = classes_[classIndex].members[i];
            Value value;
            // Only a primitive of a typed class is stored as bare bytes. Any other member value
            // starts with a record type byte.
            if (classes_[classIndex].typed && member.type == BinaryType::Primitive) {
                if (!RawPrimitive(member.primitive, value)) return false;
            } else if (!ValueRecord(depth + 1, value)) {
                return false;
            }
            object.values.push_back(value);
        }
        return AddObject(id, std::move(object), at);
    }

    // Reads count bare elements of one type. The needed bytes are checked before memory is
    // reserved, so the size of ints is bounded by the length of the stream.
    bool PrimitiveElements(std::int64_t count, PrimitiveType type, Object& object) {
        std::size_t size = PrimitiveSize(type);
        if (size == 0) {
            // Char and Decimal elements take at least one byte each.
            if (!Need(static_cast<std::uint64_t>(count), "array elements")) return false;
            Value ignored;
            for (std::int64_t i = 0; i < count; ++i)
                if (!RawPrimitive(type, ignored)) return false;
            return true;
        }
        if (!Need(static_cast<std::uint64_t>(count) * size, "array elements")) return false;
        if (type == PrimitiveType::Int32) {
            object.ints.resize(static_cast<std::size_t>(count));
            // The check above covers all elements, so these reads cannot run out of bytes and
            // their result is dropped.
            for (std::int32_t& value : object.ints) (void)I32(value, "array element");
            return true;
        }
        return Skip(static_cast<std::uint64_t>(count) * size, "array elements");
    }

    // Elements that are records; null runs stand for several elements at once.
    bool RecordElements(std::int64_t count, int depth) {
        // Counts the elements still to come. With 16 elements, one object brings left to 15, and a
        // null run of 15 then ends the loop. The element values are not kept, but reading them
        // still registers inline objects and notes references.
        std::int64_t left = count;
        while (left > 0) {
            std::size_t at = pos_;
            std::uint8_t type = 0;
            if (!U8(type, "array element")) return false;
            std::int32_t nulls = 0;
            if (type == std::uint8_t(RecordType::ObjectNullMultiple256)) {
                std::uint8_t small = 0;
                if (!U8(small, "null count")) return false;
                nulls = small;
            } else if (type == std::uint8_t(RecordType::ObjectNullMultiple)) {
                if (!Count(nulls, "null count")) return false;
            } else {
                // Not a null run, so the type byte is given back for ValueRecord to read itself.
                pos_ = at;
                Value ignored;
                if (!ValueRecord(depth + 1, ignored)) return false;
                --left;
                continue;
            }
            // A run must not reach past the end of the array; without this check left would go
            // negative and a malformed stream would pass.
            if (nulls > left)
                return FailHere(at, fmt::format("{} nulls where {} array elements are left", nulls, left));
            left -= nulls;
        }
        return true;
    }

    // Handles the three compact one-dimensional forms first and the general BinaryArray last. An
    // array gets the kind Int32Array only if it is a plain zero-based row of Int32, the one shape
    // Resolve accepts for the list's items.
    bool ArrayRecord(RecordType type, int depth, std::int32_t& id) {
        std::size_t at = pos_;
        Object object;
        object.kind = Object::Kind::OtherArray;
        std::int32_t length = 0;
        if (type == RecordType::ArraySinglePrimitive) {
            PrimitiveType element{};
            if (!I32(id, "object id") || !Count(length, "array length") || !PrimitiveTypeByte(element, "array"))
                return false;
            if (element == PrimitiveType::Int32) object.kind = Object::Kind::Int32Array;
            if (!PrimitiveElements(length, element, object)) return false;
            return AddObject(id, std::move(object), at);
        }
        if (type == RecordType::ArraySingleObject || type == RecordType::ArraySingleString) {
            if (!I32(id, "object id") || !Count(length, "array length") || !RecordElements(length, depth)) return false;
            return AddObject(id, std::move(object), at);
        }

        // BinaryArray: any rank, optional lower bounds, any element type.
        std::uint8_t shape = 0;
        std::int32_t rank = 0;
        // The shape byte follows the 4-byte object id, so its offset is known before either is
        // read.
        std::size_t shapeAt = pos_ + 4;
        if (!I32(id, "object id") || !U8(shape, "array shape")) return false;
        if (shape > 5) return FailHere(shapeAt, fmt::format("invalid array shape {}", shape));
        std::size_t rankAt = pos_;
        if (!Count(rank, "array rank")) return false;
        if (rank < 1 || rank > kMaxRank) return FailHere(rankAt, fmt::format("invalid array rank {}", rank));
        // The element count is the product of the lengths: 3 by 4 gives 12. A product of 65536 by
        // 65536 is 2^32 and is cut to 2^31; multiplied by another length below 2^31 it stays under
        // 2^62, which fits in 64 bits.
        std::int64_t count = 1;
        for (std::int32_t i = 0; i < rank; ++i) {
            if (!Count(length, "array length")) return false;
            // Beyond 2^31 elements no stream is real; stopping there also keeps the product in range.
            count = std::min<std::int64_t>(count * length, std::int64_t{1} << 31);
        }
        bool zeroBased = true;
        // Shapes 3 to 5 are those with lower bounds, one for each dimension. They must be consumed
        // even though only their being zero matters here.
        if (shape >= 3) {
            for (std::int32_t i = 0; i < rank; ++i) {
                std::int32_t bound = 0;
                if (!I32(bound, "array lower bound")) return false;
                zeroBased = zeroBased && bound == 0;
            }
        }
        std::size_t typeAt = pos_;
        std::uint8_t elementType = 0;
        if (!U8(elementType, "array element type")) return false;
        if (elementType > 7) return FailHere(typeAt, fmt::format("invalid array element type {}", elementType));
        PrimitiveType primitive = PrimitiveType::Null;
        std::string typeName;
        std::int32_t libraryId = 0;
        switch (static_cast<BinaryType>(elementType)) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            if (!PrimitiveTypeByte(primitive, "array element")) return false;
            break;
        case BinaryType::SystemClass:
            if (!String(typeName, "array element class")) return false;
            break;
        case BinaryType::Class:
            if (!String(typeName, "array element class") || !LibraryRef(libraryId)) return false;
            break;
        default: break;
        }
        // Only elements of type Primitive are bare values. An array whose elements are themselves
        // primitive arrays holds records, so it goes to RecordElements.
        if (static_cast<BinaryType>(elementType) == BinaryType::Primitive) {
            // With several dimensions or a shifted start the kind stays OtherArray, so such an
            // array is read but cannot serve as the list's items.
            if (primitive == PrimitiveType::Int32 && rank == 1 && zeroBased) object.kind = Object::Kind::Int32Array;
            if (!PrimitiveElements(count, primitive, object)) return false;
        } else if (!RecordElements(count, depth)) {
            return false;
        }
        return AddObject(id, std::move(object), at);
    }

    // A record that defines an object (class, string or array); `id` receives its object id.
    bool ObjectRecord(std::uint8_t type, int depth, std::int32_t& id) {
        if (!CheckDepth(depth)) return false;
        switch (static_cast<RecordType>(type)) {
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes: return ClassRecord(static_cast<RecordType>(type), depth, id);
        case RecordType::BinaryObjectString: {
            std::size_t at = pos_;
            std::string text;
            if (!I32(id, "object id") || !String(text, "string value")) return false;
            Object object;
            object.kind = Object::Kind::String;
            // The text was read to reach the next record and is then dropped; the id stays known
            // so that references to the string can be checked.
            return AddObject(id, std::move(object), at);
        }
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString: return ArrayRecord(static_cast<RecordType>(type), depth, id);
        default: return Fail(fmt::format("record type {} does not define an object", type));
        }
    }

    // Must agree with the cases in ObjectRecord. The codes from 8 to 14 are boxed values,
    // references, nulls, libraries and the end record, which have no object id of their own.
    static bool DefinesObject(std::uint8_t type) { return (type >= 1 && type <= 7) || (type >= 15 && type <= 17); }

    // The value of a member (or an array element) that is given as a record.
    bool ValueRecord(int depth, Value& out) {
        std::uint8_t type = 0;
        std::size_t at = pos_;
        if (!U8(type, "member value")) return false;
        // Library records may stand before the value they are needed for. They are taken in here,
        // and at moves along so that an error names the value's own record.
        while (type == std::uint8_t(RecordType::BinaryLibrary)) {
            if (!Library()) return false;
            at = pos_;
            if (!U8(type, "member value")) return false;
        }
        if (DefinesObject(type)) {
            out.kind = Value::Kind::Object;
            return ObjectRecord(type, depth, out.id);
        }
        switch (static_cast<RecordType>(type)) {
        case RecordType::MemberPrimitiveTyped: {
            PrimitiveType primitive{};
            // A boxed value carries its type with it and ends up as the same kind of Value as a
            // bare one, so Int32Member accepts both.
            return PrimitiveTypeByte(primitive, "boxed value") && RawPrimitive(primitive, out);
        }
        case RecordType::MemberReference:
            out.kind = Value::Kind::Reference;
            // Noted before the id is read, so that pos_ is the offset of the id itself; the target
            // is filled in below. Whether it exists can be checked only when the whole stream has
            // been read.
            references_.emplace_back(0, pos_);
            if (!I32(out.id, "reference id")) return false;
            references_.back().first = out.id;
            return true;
        case RecordType::ObjectNull: out.kind = Value::Kind::Null; return true;
        default:
            return FailHere(at, type > 17 || type == 0 ? fmt::format("unknown record type {}", type)
                                                       : fmt::format("record type {} cannot be a member value", type));
        }
    }

    // Checks the header, reads top-level records up to the end record, and then checks the
    // references. Bytes after the end record are not looked at; endOffset_ tells the caller where
    // they begin.
    bool ReadStream() {
        std::uint8_t type = 0;
        std::int32_t majorVersion = 0;
        std::int32_t minorVersion = 0;
        std::int32_t headerId = 0;
        if (!U8(type, "header")) return false;
        if (type != std::uint8_t(RecordType::SerializationHeader))
            return FailHere(0, fmt::format("not a binary object stream: the first record has type {}", type));
        if (!I32(rootId_, "root id") || !I32(headerId, "header id")) return false;
        std::size_t versionAt = pos_;
        if (!I32(majorVersion, "major version") || !I32(minorVersion, "minor version")) return false;
        if (majorVersion != 1 || minorVersion != 0)
            return FailHere(versionAt, fmt::format("unsupported format version {}.{}", majorVersion, minorVersion));

        for (;;) {
            std::size_t at = pos_;
            // At least one byte is left after this check, so the read below cannot fail.
            if (Remaining() == 0) return Fail("stream ends without an end record");
            (void)U8(type, "record");
            if (type == std::uint8_t(RecordType::MessageEnd)) break;
            if (type == std::uint8_t(RecordType::BinaryLibrary)) {
                if (!Library()) return false;
            } else if (DefinesObject(type)) {
                std::int32_t id = 0;
                if (!ObjectRecord(type, 0, id)) return false;
            } else {
                return FailHere(at, type > 17 ? fmt::format("unknown record type {}", type)
                                              : fmt::format("record type {} is not allowed between objects", type));
            }
        }
        endOffset_ = pos_;
        // Forward references are allowed: a list can refer to array 3 before that array appears.
        // Hence the check comes after the loop, using the offsets noted in ValueRecord.
        for (const auto& [id, at] : references_)
            if (!objectIndex_.contains(id))
                return FailHere(at, fmt::format("reference to object {}, which the stream does not contain", id));
        return true;
    }

    // ---- the record -----------------------------------------------------------------------

    const Object* Find(std::int32_t id) const {
        // The pointer returned points into objects_, which no longer grows once ReadStream is
        // done. Calling this while objects are still being added would risk a dangling pointer.
        auto found = objectIndex_.find(id);
        return found == objectIndex_.end() ? nullptr : &objects_[found->second];
    }

    // The object must be a class instance, as other kinds have no class of their own at
    // classIndex. Indexing values is in range because ClassRecord stores one value per member.
    // With duplicate names the first one counts.
    const Value* Member(const Object& object, const std::string& name) const {
        const ClassInfo& info = classes_[object.classIndex];
        for (std::size_t i = 0; i < info.members.size(); ++i)
            if (info.members[i].name == name) return &object.values[i];
        return nullptr;
    }

    bool Int32Member(const Object& object, const std::string& name, std::int32_t& out) {
        const Value* value = Member(object, name);
        if (value == nullptr)
            return Fail(fmt::format("class '{}' has no member '{}'", classes_[object.classIndex].name, name));
        // Without this test a member of another type would read as 0, the default of Value::int32.
        if (value->kind != Value::Kind::Primitive || value->primitive != PrimitiveType::Int32)
            return Fail(fmt::format("member '{}' is not an Int32", name));
        out = value->int32;
        return true;
    }

    // The object a member refers to, by reference or inline, if it has the wanted kind.
    const Object* ObjectMember(const Object& object, const std::string& name, Object::Kind kind, const char* kindName) {
        const Value* value = Member(object, name);
        if (value == nullptr) {
            Fail(fmt::format("class '{}' has no member '{}'", classes_[object.classIndex].name, name));
            return nullptr;
        }
        if (value->kind == Value::Kind::Null) {
            Fail(fmt::format("member '{}' is null", name));
            return nullptr;
        }
        // A primitive has no id, so it must not be looked up. Inline objects and references both
        // keep theirs in Value::id, so one lookup serves the two.
        const Object* target = value->kind == Value::Kind::Primitive ? nullptr : Find(value->id);
        if (target == nullptr || target->kind != kind) {
            Fail(fmt::format("member '{}' is not {}", name, kindName));
            return nullptr;
        }
        return target;
    }

    // Follows the ids from the root to the list and on to its array. The values gather in a local
    // record and move to the result at the end, when everything has been checked.
    bool Resolve(const NrbfProgressNames& names, NrbfReadResult& result) {
        // From here on Fail words its messages without a byte offset, so this must be set before
        // the first check.
        resolving_ = true;
        const Object* root = Find(rootId_);
        if (root == nullptr) return Fail(fmt::format("the root object {} is missing", rootId_));
        if (root->kind != Object::Kind::Class) return Fail("the root object is not a class instance");

        NrbfProgressRecord record;
        if (!Int32Member(*root, names.intMemberName, record.intValue)) return false;
        const Object* list = ObjectMember(*root, names.listMemberName, Object::Kind::Class, "a list object");
        if (list == nullptr) return false;
        const Object* items = ObjectMember(*list, Nrbf::kListItemsMember, Object::Kind::Int32Array, "an Int32 array");
        std::int32_t size = 0;
        if (items == nullptr || !Int32Member(*list, Nrbf::kListSizeMember, size) ||
            !Int32Member(*list, Nrbf::kListVersionMember, record.listVersion))
            return false;
        // Tested before the next comparison, where a negative size cast to an unsigned type would
        // become huge and give a misleading message.
        if (size < 0) return Fail(fmt::format("list '{}' has a negative size ({})", names.listMemberName, size));
        if (static_cast<std::size_t>(size) > items->ints.size())
            return Fail(fmt::format("list '{}' has size {}, larger than its array of {}", names.listMemberName, size,
                                    items->ints.size()));
        // The backing array may be longer than the list. With size 3 and an array of 4, three
        // items are kept and the capacity is 4; the spare entry is not part of the list.
        record.listItems.assign(items->ints.begin(), items->ints.begin() + size);
        record.listCapacity = static_cast<std::int32_t>(items->ints.size());

        const ClassInfo& rootClass = classes_[root->classIndex];
        result.className = rootClass.name;
        // The lookup cannot throw, since LibraryRef refused unknown ids when the class was read.
        if (rootClass.hasLibrary) result.libraryName = libraries_.at(rootClass.libraryId);
        result.listTypeName = classes_[list->classIndex].name;
        result.endOffset = endOffset_;
        result.record = std::move(record);
        return true;
    }

    // A view only: the caller's bytes must outlive the Parser.
    std::string_view bytes_;
    std::size_t pos_ = 0;
    // Set by FailHere alone; empty means that an error refers to the current position.
    std::optional<std::size_t> failAt_;
    bool resolving_ = false;
    std::string error_;
    std::int32_t rootId_ = 0;
    std::size_t endOffset_ = 0;
    std::vector<ClassInfo> classes_;
    std::vector<Object> objects_;
    // Maps an object id to its slot in objects_. Ids come from the stream and can be any Int32,
    // even negative, so they are not used as indexes directly.
    std::unordered_map<std::int32_t, std::size_t> objectIndex_;
    std::unordered_map<std::int32_t, std::string> libraries_;
    std::vector<std::pair<std::int32_t, std::size_t>> references_; // (target id, offset of the reference)
};

// The layout our writer (and the .NET serializer, for this record) produces, read straight from
// the bytes with no intermediate objects. Anything else, well-formed or not, is left to the
// general parser, which also words the errors.
class KnownLayout {
public:
    explicit KnownLayout(std::string_view bytes) : bytes_(bytes) {}

    // Compares and reads in stream order, each step moving pos_ on, so the conditions must not be
    // reordered. The first mismatch returns false with the result untouched, and no error text is
    // made.
    bool Read(const NrbfProgressNames& names, NrbfReadResult& result) {
        std::int32_t rootId = 0, headerId = 0, major = 0, minor = 0, libraryId = 0;
        if (!Byte(0) || !I32(rootId) || !I32(headerId) || !I32(major) || !I32(minor) || major != 1 || minor != 0)
            return false;
        std::string_view library, className, intName, listName, listType;
        std::int32_t objectId = 0, memberCount = 0, classLibrary = 0, intValue = 0, listRef = 0;
        // The library record comes first, then the root class with exactly two members: an Int32
        // stored in place and a list given by reference. The class must name the same library, and
        // its object id must be the root id from the header.
        if (!Byte(12) || !I32(libraryId) || !String(library) || !Byte(5) || !I32(objectId) || objectId != rootId ||
            !String(className) || !I32(memberCount) || memberCount != 2 || !String(intName) ||
            intName != names.intMemberName || !String(listName) || listName != names.listMemberName || !Byte(0) ||
            !Byte(3) || !Byte(8) || !String(listType) || !I32(classLibrary) || classLibrary != libraryId ||
            !I32(intValue) || !Byte(9) || !I32(listRef))
            return false;
        std::string_view listType2, items, sizeName, versionName;
        std::int32_t listId = 0, listMembers = 0, arrayRef = 0, size = 0, version = 0;
        // The list object must carry the id just referred to. Its three members are an Int32
        // array, given by reference, and two bare Int32 values, the size and the version, in this
        // order.
        if (!Byte(4) || !I32(listId) || listId != listRef || listId == rootId || !String(listType2) ||
            !I32(listMembers) || listMembers != 3 || !String(items) || items != Nrbf::kListItemsMember ||
            !String(sizeName) || sizeName != Nrbf::kListSizeMember || !String(versionName) ||
            versionName != Nrbf::kListVersionMember || !Byte(7) || !Byte(0) || !Byte(0) || !Byte(8) || !Byte(8) ||
            !Byte(8) || !Byte(9) || !I32(arrayRef) || !I32(size) || !I32(version))
            return false;
        std::int32_t arrayId = 0, length = 0;
        // The array id must differ from the root and list ids, since the general parser refuses an
        // id defined twice. The room check runs in 64 bits and adds one byte for the element type:
        // a length of 4 needs 4 * 4 + 1 = 17 bytes.
        if (!Byte(15) || !I32(arrayId) || arrayId != arrayRef || arrayId == rootId || arrayId == listId ||
            !I32(length) || length < 0 || size < 0 || size > length ||
            static_cast<std::uint64_t>(length) * 4 + 1 > bytes_.size() - pos_ || !Byte(8))
            return false;
        // Start of the raw elements. They are copied later, once the end record is known to follow
        // them directly.
        const std::size_t arrayAt = pos_;
        pos_ += static_cast<std::size_t>(length) * 4;
        if (!Byte(11)) return false;

        NrbfProgressRecord record;
        record.intValue = intValue;
        record.listVersion = version;
        record.listCapacity = length;
        // Only the used entries are copied; the unused rest of the array survives just as
        // listCapacity.
        record.listItems.resize(static_cast<std::size_t>(size));
        // The stream stores integers low byte first, so on a little-endian host the block can be
        // copied as it is. Other hosts assemble each value from its bytes.
        if constexpr (std::endian::native == std::endian::little) {
            // An empty list has no buffer to copy into (memcpy must not see its null pointer).
            if (size > 0)
                std::memcpy(record.listItems.data(), bytes_.data() + arrayAt, static_cast<std::size_t>(size) * 4);
        } else {
            for (std::size_t i = 0; i < record.listItems.size(); ++i) record.listItems[i] = Int32At(arrayAt + 4 * i);
        }
        result.record = std::move(record);
        result.className.assign(className);
        result.libraryName.assign(library);
        // The name recorded by the list object itself, not the one declared for the member, which
        // matches what Parser reports.
        result.listTypeName.assign(listType2);
        result.endOffset = pos_;
        return true;
    }

private:
    // Does no range check: the caller must know that four bytes are there.
    std::int32_t Int32At(std::size_t at) const {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= std::uint32_t(static_cast<std::uint8_t>(bytes_[at + i])) << (8 * i);
        return static_cast<std::int32_t>(bits);
    }
    // Moves on only when the byte matches, and fails at the end of the data as well.
    bool Byte(std::uint8_t expected) {
        if (pos_ >= bytes_.size() || static_cast<std::uint8_t>(bytes_[pos_]) != expected) return false;
        ++pos_;
        return true;
    }
    bool I32(std::int32_t& out) {
        // The subtraction cannot wrap, since pos_ never passes the end of the bytes.
        if (bytes_.size() - pos_ < 4) return false;
        out = Int32At(pos_);
        pos_ += 4;
        return true;
    }
    // Gives a view into the input rather than a copy, so names can be compared without allocating.
    // Those that are kept are copied into the result at the end of Read.
    bool String(std::string_view& out) {
        std::uint32_t length = 0;
        for (int group = 0;; ++group) {
            // Stops at the end of the data or after five length bytes, so the shift below never
            // exceeds 28.
            if (pos_ >= bytes_.size() || group > 4) return false;
            const auto byte = static_cast<std::uint8_t>(bytes_[pos_++]);
            length |= std::uint32_t(byte & 0x7F) << (7 * group);
            if ((byte & 0x80) == 0) break;
        }
        if (length > bytes_.size() - pos_ || length > 0x7FFFFFFF) return false;
        out = bytes_.substr(pos_, length);
        pos_ += length;
        return true;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

} // namespace

// Both readers start at the first byte with their own position, so a failed quick attempt leaves
// nothing behind for the general parser. Errors come from the latter alone, which means that a
// stream KnownLayout turns down may still be read successfully.
NrbfReadResult ReadNrbfProgress(std::string_view bytes, const NrbfProgressNames& names) {
    NrbfReadResult result;
    if (KnownLayout(bytes).Read(names, result)) return result;
    return Parser(bytes).Run(names);
}

} // namespace Platform
