/*
 * Holds one table row per language with its name and tag, and answers lookups in both directions
 * from it. Going from a language to its name or tag scans the table for the row. Going from a
 * locale name reduces the text to a lower-case primary subtag, settles Chinese and a few alias
 * codes first, and then searches the table. The table is constant and no state is kept between
 * calls, so calls may come in any order.
 */
#include "platform/services/Language.h"

#include <array>
#include <cctype>
#include <string>

namespace Platform {

namespace {

struct LanguageInfo {
    Language language;
    std::string_view name;
    std::string_view tag; // also the ISO 639-1 code that selects it, for all but the Chinese rows
};

// The Unknown row must stay first, because Info returns the front row for a value that has no row.
// A language added to the enumeration needs a row here too, or its name reads "Unknown" and the
// table search cannot find it.
constexpr std::array kLanguages{
    LanguageInfo{Language::Unknown, "Unknown", ""},
    LanguageInfo{Language::English, "English", "en"},
    LanguageInfo{Language::German, "German", "de"},
    LanguageInfo{Language::French, "French", "fr"},
    LanguageInfo{Language::Italian, "Italian", "it"},
    LanguageInfo{Language::Spanish, "Spanish", "es"},
    LanguageInfo{Language::Russian, "Russian", "ru"},
    LanguageInfo{Language::Japanese, "Japanese", "ja"},
    LanguageInfo{Language::ChineseSimplified, "ChineseSimplified", "zh-Hans"},
    LanguageInfo{Language::ChineseTraditional, "ChineseTraditional", "zh-Hant"},
    LanguageInfo{Language::Chinese, "Chinese", "zh"},
    LanguageInfo{Language::Korean, "Korean", "ko"},
    LanguageInfo{Language::Portuguese, "Portuguese", "pt"},
    LanguageInfo{Language::Dutch, "Dutch", "nl"},
    LanguageInfo{Language::Polish, "Polish", "pl"},
    LanguageInfo{Language::Turkish, "Turkish", "tr"},
    LanguageInfo{Language::Greek, "Greek", "el"},
    LanguageInfo{Language::Ukrainian, "Ukrainian", "uk"},
    LanguageInfo{Language::Czech, "Czech", "cs"},
    LanguageInfo{Language::Swedish, "Swedish", "sv"},
    LanguageInfo{Language::Norwegian, "Norwegian", "no"},
    LanguageInfo{Language::Danish, "Danish", "da"},
    LanguageInfo{Language::Finnish, "Finnish", "fi"},
    LanguageInfo{Language::Hungarian, "Hungarian", "hu"},
    LanguageInfo{Language::Romanian, "Romanian", "ro"},
    LanguageInfo{Language::Arabic, "Arabic", "ar"},
    LanguageInfo{Language::Hebrew, "Hebrew", "he"},
    LanguageInfo{Language::Thai, "Thai", "th"},
    LanguageInfo{Language::Vietnamese, "Vietnamese", "vi"},
    LanguageInfo{Language::Indonesian, "Indonesian", "id"},
};

const LanguageInfo& Info(Language language) {
    for (const LanguageInfo& info : kLanguages) {
        if (info.language == language) {
            return info;
        }
    }
    return kLanguages.front();
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // std::tolower is undefined for negative values other than EOF, so a char is widened
        // through unsigned char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// The script decides before the region: "zh-Hant-CN" is traditional although CN alone would mean
// simplified.
Language ChineseVariant(std::string_view rest) {
    // rest holds the subtags after "zh", lower-cased, separated by '-'.
    std::string_view script;
    std::string_view region;
    while (!rest.empty()) {
        const std::size_t end = rest.find('-');
        const std::string_view subtag = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        // Length tells the subtags apart: four letters make a script, two or three a region, and
        // the first of each kind counts. For "hant-hk" the loop takes script "hant", then region
        // "hk".
        if (subtag.size() == 4 && script.empty()) {
            script = subtag;
        } else if ((subtag.size() == 2 || subtag.size() == 3) && region.empty()) {
            region = subtag;
        }
    }
    if (script == "hans") return Language::ChineseSimplified;
    if (script == "hant") return Language::ChineseTraditional;
    if (region == "cn" || region == "sg" || region == "my") return Language::ChineseSimplified;
    if (region == "tw" || region == "hk" || region == "mo") return Language::ChineseTraditional;
    return Language::Chinese;
}

} // namespace

std::string_view LanguageName(Language language) { return Info(language).name; }

std::string_view LanguageTag(Language language) { return Info(language).tag; }

Language LanguageFromLocaleTag(std::string_view tag) {
    // POSIX names carry an encoding and a modifier that say nothing about the language.
    tag = tag.substr(0, tag.find_first_of(".@"));
    std::string normal = Lower(tag);
    for (char& c : normal) {
        if (c == '_') c = '-';
    }
    const std::size_t dash = normal.find('-');
    const std::string primary = normal.substr(0, dash);
    // A view into normal, so normal must not change or go away while rest is in use.
    const std::string_view rest =
        dash == std::string::npos ? std::string_view{} : std::string_view(normal).substr(dash + 1);
    if (primary == "zh") {
        return ChineseVariant(rest);
    }
    // The two written forms of Norwegian have their own codes, while the table lists just "no".
    if (primary == "nb" || primary == "nn") {
        return Language::Norwegian;
    }
    if (primary == "iw") {
        return Language::Hebrew; // the withdrawn code some systems still report
    }
    if (primary == "in") {
        return Language::Indonesian;
    }
    for (const LanguageInfo& info : kLanguages) {
        // The Chinese rows are passed over because "zh" was settled above. The primary subtag must
        // match whole: "de-at" gives "de" and finds German, while "deu" finds nothing.
        if (!info.tag.empty() && info.tag.find('-') == std::string_view::npos && info.tag != "zh" &&
            info.tag == primary) {
            return info.language;
        }
    }
    return Language::Unknown;
}

} // namespace Platform
