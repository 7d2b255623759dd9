#include "platform/services/TextCase.h"

#include "platform/services/Log.h"

#include <fmt/format.h>
#include <unicode/ucasemap.h>
#include <unicode/uloc.h>

#include <climits>
#include <memory>

namespace Platform {

namespace {

struct CaseMapCloser {
    void operator()(UCaseMap* map) const { ucasemap_close(map); }
};

// ICU wants its own locale id ("zh_Hant"); tags written the POSIX way are already close to it.
std::string IcuLocaleId(std::string_view languageTag) {
    if (languageTag.empty()) {
        return "";
    }
    std::string tag(languageTag.substr(0, languageTag.find_first_of(".@")));
    char id[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    int32_t parsed = 0;
    uloc_forLanguageTag(tag.c_str(), id, sizeof id, &parsed, &status);
    if (U_SUCCESS(status) && parsed == static_cast<int32_t>(tag.size()) && id[0] != '\0') {
        return id;
    }
    return tag; // "tr_TR" is not a language tag but is an ICU locale id as it stands
}

bool IsValidUtf8(std::string_view text) {
    // ICU maps ill-formed bytes to U+FFFD or copies them; we prefer to leave such text alone.
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80                    ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if (c < 0x80 || c > 0xBF) return false;
        }
        const auto second = length > 1 ? static_cast<unsigned char>(text[i + 1]) : 0;
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
            (lead == 0xF4 && second > 0x8F)) {
            return false;
        }
        i += length;
    }
    return true;
}

} // namespace

std::string ToUpper(std::string_view utf8, std::string_view languageTag) {
    if (utf8.empty()) {
        return {};
    }
    if (utf8.size() > static_cast<std::size_t>(INT32_MAX / 3) || !IsValidUtf8(utf8)) {
        Log::Warning(fmt::format("ToUpper: text of {} bytes is not valid UTF-8; left as it is", utf8.size()));
        return std::string(utf8);
    }
    const std::string locale = IcuLocaleId(languageTag);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, CaseMapCloser> map(ucasemap_open(locale.c_str(), 0, &status));
    if (U_FAILURE(status)) {
        Log::Warning(
            fmt::format("ToUpper: no case rules for '{}' ({}); left as it is", languageTag, u_errorName(status)));
        return std::string(utf8);
    }
    // Upper casing can grow the text (ß -> SS, ΐ -> Ϊ́); start with room to spare and retry once
    // with the exact size ICU asks for.
    std::string out(utf8.size() + utf8.size() / 2 + 4, '\0');
    const auto length = static_cast<int32_t>(utf8.size());
    int32_t needed =
        ucasemap_utf8ToUpper(map.get(), out.data(), static_cast<int32_t>(out.size()), utf8.data(), length, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        out.assign(static_cast<std::size_t>(needed), '\0');
        needed = ucasemap_utf8ToUpper(map.get(), out.data(), needed, utf8.data(), length, &status);
    }
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        Log::Warning(fmt::format("ToUpper: case mapping failed ({}); left as it is", u_errorName(status)));
        return std::string(utf8);
    }
    out.resize(static_cast<std::size_t>(needed));
    return out;
}

} // namespace Platform
