#pragma once

#include "platform/services/NrbfProgressRecord.h"

#include <string>

namespace Platform {

/// Serialises `record` as one object graph in the binary object format (MS-NRBF), record for
/// record as the .NET binary serializer writes it: header, library, the class with its two
/// members, the list object, its Int32 backing array and the end marker. The backing array's
/// length is NrbfListCapacity(record.listCapacity, size); entries past the list's size are 0.
[[nodiscard]] std::string WriteNrbfProgress(const NrbfProgressRecord& record, const NrbfProgressNames& names);

} // namespace Platform
