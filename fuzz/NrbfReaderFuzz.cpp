// Feeds arbitrary bytes to the save-file reader. Besides not crashing, every stream it accepts must
// survive a write and a second read unchanged, and every refusal must carry a reason.
#include "game/progress/GameData.h"

#include "platform/services/NrbfReader.h"
#include "platform/services/NrbfWriter.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Platform::NrbfProgressNames& names = Tovanel::ILVO::GameData::FileNames();
    Platform::NrbfReadResult result = Platform::ReadNrbfProgress(bytes, names);
    if (!result) {
        if (result.error.empty()) std::abort();
        return 0;
    }
    if (result.endOffset > size) std::abort();
    std::string written = Platform::WriteNrbfProgress(*result.record, names);
    Platform::NrbfReadResult again = Platform::ReadNrbfProgress(written, names);
    if (!again || *again.record != *result.record || again.endOffset != written.size()) std::abort();
    return 0;
}
