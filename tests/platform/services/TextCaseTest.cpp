/*
 * Checks upper-casing of UTF-8 text under a language tag, and the mapping from locale tags to
 * Language values. Tables of cases drive the larger tests, and one test feeds LanguageTag's result
 * into ToUpper so that the two modules are known to agree on tags. Bytes that are not UTF-8 must
 * come back unchanged, with a warning in the log.
 */
#include "platform/services/TextCase.h"

#include "platform/services/Language.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(TextCase, UpperCaseFollowsTheCulture) {
    struct Case {
        const char* text;
        const char* tag;
        const char* expected;
    };
    const Case cases[] = {
        {"Straße und Maß", "de", "STRASSE UND MASS"},
        {"Привет, ёжик! Съешь щей", "ru", "ПРИВЕТ, ЁЖИК! СЪЕШЬ ЩЕЙ"},
        {"καλημέρα, ψυχή", "el", "ΚΑΛΗΜΕΡΑ, ΨΥΧΗ"}, // capitals drop the tonos in Greek
        {"élève à l'œuvre, ça y est", "fr", "ÉLÈVE À L'ŒUVRE, ÇA Y EST"},
        {"perché sì", "it", "PERCHÉ SÌ"},
        {"mañana", "es", "MAÑANA"},
        {"おはよう、時計塔", "ja", "おはよう、時計塔"},
        {"钟楼 鐘樓", "zh-Hans", "钟楼 鐘樓"},
        {"istanbul", "tr", "İSTANBUL"},
        {"istanbul", "tr_TR", "İSTANBUL"},
        {"istanbul", "en", "ISTANBUL"},
        {"straße", "", "STRASSE"},
        {"ilva", "not a tag!", "ILVA"},
        {"", "de", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.tag);
        EXPECT_EQ(ToUpper(c.text, c.tag), c.expected);
    }
}

TEST(TextCase, TagsOfTheOfferedLanguagesWork) {
    EXPECT_EQ(ToUpper("groß", LanguageTag(Language::German)), "GROSS");
    EXPECT_EQ(ToUpper("ѣ ять", LanguageTag(Language::Russian)), "Ѣ ЯТЬ");
    EXPECT_EQ(ToUpper("書信", LanguageTag(Language::ChineseTraditional)), "書信");
}

TEST(TextCase, InvalidUtf8IsLeftAloneWithAWarning) {
    IlvoTest::LogCapture log;
    // E9 opens a three-byte UTF-8 sequence, but a space follows it, so the text is invalid.
    const std::string bad = "caf\xE9 ok";
    EXPECT_EQ(ToUpper(bad, "fr"), bad);
    EXPECT_TRUE(log.Contains("not valid UTF-8", LogType::Warning));
}

TEST(Language, LocaleTagsMapToLanguages) {
    // A script subtag outranks the region: "zh-Hant-CN" is traditional although "zh_CN" is
    // simplified. Bare "zh" stays the general Chinese.
    const std::pair<const char*, Language> cases[] = {
        {"de-DE", Language::German},
        {"de_AT.UTF-8", Language::German},
        {"en", Language::English},
        {"ru_RU.UTF-8@euro", Language::Russian},
        {"ja-JP", Language::Japanese},
        {"ko-KR", Language::Korean},
        {"zh-Hans-CN", Language::ChineseSimplified},
        {"zh_CN", Language::ChineseSimplified},
        {"zh-SG", Language::ChineseSimplified},
        {"zh-Hant", Language::ChineseTraditional},
        {"zh_TW.UTF-8", Language::ChineseTraditional},
        {"zh-HK", Language::ChineseTraditional},
        {"zh-Hant-CN", Language::ChineseTraditional},
        {"zh", Language::Chinese},
        {"nb-NO", Language::Norwegian},
        {"pt-BR", Language::Portuguese},
        {"C", Language::Unknown},
        {"POSIX", Language::Unknown},
        {"", Language::Unknown},
        {"xx-YY", Language::Unknown},
    };
    for (const auto& [tag, expected] : cases) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(LanguageFromLocaleTag(tag), expected);
    }
    EXPECT_EQ(LanguageName(Language::ChineseSimplified), "ChineseSimplified");
    EXPECT_EQ(LanguageName(Language::Unknown), "Unknown");
}
