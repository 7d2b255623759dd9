// Feeds arbitrary bytes to the save-file reader. Besides not crashing, every stream it accepts must
// survive a write and a second read unchanged, and every refusal must carry a reason.
#include "platform/services/NrbfReader.h"
#include "platform/services/NrbfWriter.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

const Platform::NrbfProgressNames& Names() {
    static const Platform::NrbfProgressNames names = [] {
        Platform::NrbfProgressNames n;
        n.libraryName = "ILVO, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
        n.className = "Tovanel.ILVO.GameData";
        n.intMemberName = "continueIndex";
        n.listMemberName = "levelUnlocks";
        return n;
    }();
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Platform::NrbfReadResult result = Platform::ReadNrbfProgress(bytes, Names());
    if (!result) {
        if (result.error.empty()) std::abort();
        return 0;
    }
    if (result.endOffset > size) std::abort();
    std::string written = Platform::WriteNrbfProgress(*result.record, Names());
    Platform::NrbfReadResult again = Platform::ReadNrbfProgress(written, Names());
    if (!again || *again.record != *result.record || again.endOffset != written.size()) std::abort();
    return 0;
}
