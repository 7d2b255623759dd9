// The one place text layout talks to ICU.
#include "platform/render/LineBreaks.h"

#include "platform/services/Log.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <map>
#include <memory>

namespace Platform {

namespace {

struct State {
    std::string locale = "en";
    std::uint64_t generation = 1;
};
State& TheState() {
    static State state;
    return state;
}

// A line break iterator per locale, made once: making one loads its rules.
icu::BreakIterator* IteratorFor(std::string_view locale) {
    thread_local std::map<std::string, std::unique_ptr<icu::BreakIterator>, std::less<>> iterators;
    auto it = iterators.find(locale);
    if (it != iterators.end()) return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale icuLocale(std::string(locale).c_str());
    // Strict rules: nothing that must close a line or lean on the one before may start one.
    icuLocale.setKeywordValue("lb", "strict", status);
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(icu::BreakIterator::createLineInstance(icuLocale, status));
    if (U_FAILURE(status)) {
        Log::Warning("No line breaking rules for the locale '" + std::string(locale) + "' (" + u_errorName(status) +
                     "); lines break at spaces only");
        iterator.reset();
    }
    return iterators.emplace(std::string(locale), std::move(iterator)).first->second.get();
}

// Without rules: a line may start after a run of spaces.
std::vector<std::size_t> AtSpaces(std::string_view paragraph) {
    std::vector<std::size_t> out;
    for (std::size_t i = 1; i < paragraph.size(); ++i) {
        if (paragraph[i - 1] == ' ' && paragraph[i] != ' ') out.push_back(i);
    }
    return out;
}

} // namespace

std::vector<std::size_t> LineBreaks::Opportunities(std::string_view paragraph, std::string_view locale) {
    if (paragraph.empty()) return {};
    icu::BreakIterator* iterator = IteratorFor(locale);
    if (!iterator) return AtSpaces(paragraph);
    UErrorCode status = U_ZERO_ERROR;
    // UTF-8 text read in place: the iterator's positions are byte offsets.
    UText* text = utext_openUTF8(nullptr, paragraph.data(), static_cast<int64_t>(paragraph.size()), &status);
    if (U_FAILURE(status)) return AtSpaces(paragraph);
    iterator->setText(text, status);
    std::vector<std::size_t> out;
    if (U_SUCCESS(status)) {
        for (int32_t at = iterator->next(); at != icu::BreakIterator::DONE; at = iterator->next()) {
            const auto offset = static_cast<std::size_t>(at);
            if (offset > 0 && offset < paragraph.size()) out.push_back(offset);
        }
    }
    // The iterator must not keep the text it no longer owns.
    iterator->setText(icu::UnicodeString());
    utext_close(text);
    return U_SUCCESS(status) ? out : AtSpaces(paragraph);
}

void LineBreaks::SetLocale(std::string_view locale) {
    State& state = TheState();
    if (state.locale == locale) return;
    state.locale = std::string(locale);
    ++state.generation;
}

const std::string& LineBreaks::Locale() { return TheState().locale; }

std::uint64_t LineBreaks::Generation() { return TheState().generation; }

} // namespace Platform
