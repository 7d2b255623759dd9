#pragma once

#include "platform/services/NrbfProgressRecord.h"

#include <optional>
#include <string>
#include <string_view>

namespace Platform {

/// Outcome of reading a binary object stream: the record, or the reason it was refused.
struct NrbfReadResult {
    std::optional<NrbfProgressRecord> record; ///< set on success
    std::string error; ///< why the stream was refused, with the byte offset
    std::string className; ///< names found in the stream (on success)
    std::string libraryName;
    std::string listTypeName;
    std::size_t endOffset = 0; ///< offset just past the end marker (on success)

    [[nodiscard]] explicit operator bool() const { return record.has_value(); }
};

/// Reads one object graph in the binary object format (MS-NRBF) and takes from its root object
/// the Int32 member and the list-of-Int32 member named in `names`; the class, library and list
/// type names may be anything. Bytes after the end marker are ignored. Any stream that breaks
/// the format, or whose root lacks those members with those kinds, is refused with a reason;
/// nothing is allocated for a length before the bytes it needs are known to be there.
[[nodiscard]] NrbfReadResult ReadNrbfProgress(std::string_view bytes, const NrbfProgressNames& names);

} // namespace Platform
