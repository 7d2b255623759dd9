/*
 * Checks how a language is picked from locale names, override texts, a setter and the process
 * environment. The tables call the static mapping functions directly; after that the sources are
 * layered on one object, where the setter beats the override variable and the variable beats the
 * system's locales. Environment variables belong to the whole process, so the tests clean up after
 * themselves, and the last one saves and restores the variables it changes.
 */
#include "platform/services/DeviceLanguage.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Platform;
using IlvoTest::LogCapture;

TEST(DeviceLanguage, LocaleNamesMapToLanguages) {
    struct Case {
        const char* locale;
        Language language;
    };
    // Both `-` and `_` separate the parts, case does not matter, and an encoding or an `@` suffix
    // is ignored. Chinese is decided by script first, then by region; a bare `zh` stays the
    // general Chinese.
    for (const Case& c : {
             Case{"en", Language::English},
             Case{"en-US", Language::English},
             Case{"de_DE.UTF-8", Language::German},
             Case{"de-AT", Language::German},
             Case{"fr_CA", Language::French},
             Case{"it-IT", Language::Italian},
             Case{"es-419", Language::Spanish},
             Case{"ru_RU.KOI8-R", Language::Russian},
             Case{"ja-JP", Language::Japanese},
             Case{"ko-KR", Language::Korean},
             Case{"zh-TW", Language::ChineseTraditional},
             Case{"zh_HK.UTF-8", Language::ChineseTraditional},
             Case{"zh-Hant", Language::ChineseTraditional},
             Case{"zh-Hant-CN", Language::ChineseTraditional}, // the script outranks the region
             Case{"zh-CN", Language::ChineseSimplified},
             Case{"zh_SG", Language::ChineseSimplified},
             Case{"zh-Hans-HK", Language::ChineseSimplified},
             Case{"zh", Language::Chinese},
             Case{"ZH", Language::Chinese},
             Case{"nb-NO", Language::Norwegian},
             Case{"pt_BR.UTF-8@euro", Language::Portuguese},
             Case{"C", Language::Unknown},
             Case{"POSIX", Language::Unknown},
             Case{"C.UTF-8", Language::Unknown},
             Case{"", Language::Unknown},
             Case{"xx-YY", Language::Unknown},
         }) {
        EXPECT_EQ(DeviceLanguage::FromLocales({c.locale}), c.language) << c.locale;
    }
}

TEST(DeviceLanguage, FirstKnownLocaleWinsAndOverridesComeFirst) {
    // "C" and "xx" map to no language and are passed over, so de-CH is the first hit and the later
    // "fr" does not count.
    EXPECT_EQ(DeviceLanguage::FromLocales({"C", "xx", "de-CH", "fr"}), Language::German);
    EXPECT_EQ(DeviceLanguage::FromLocales({}), Language::Unknown);

    struct Case {
        const char* text;
        Language language;
    };
    // An override may be a language's name or a locale name. The word "Unknown" and an
    // unrecognised word give the same result.
    for (const Case& c :
         {Case{"German", Language::German}, Case{"ChineseTraditional", Language::ChineseTraditional},
          Case{"Indonesian", Language::Indonesian}, Case{"zh-Hans", Language::ChineseSimplified},
          Case{"ja", Language::Japanese}, Case{"Unknown", Language::Unknown}, Case{"Klingon", Language::Unknown}}) {
        EXPECT_EQ(DeviceLanguage::FromOverrideText(c.text), c.language) << c.text;
    }

    DeviceLanguage device;
    ::setenv(DeviceLanguage::kOverrideVariable, "Korean", 1);
    // The variable was set after `device` was built, so the environment has to be looked up during
    // the call and not in the constructor.
    EXPECT_EQ(device.Get(), Language::Korean);
    device.SetOverride(Language::French);
    EXPECT_EQ(device.Get(), Language::French) << "the setter beats the environment";
    device.ClearOverride();
    {
        // An override naming nothing falls back to the device, with a warning.
        ::setenv(DeviceLanguage::kOverrideVariable, "Klingon", 1);
        LogCapture log;
        // The expected value is worked out from the machine's own locales, so the check holds
        // whatever language the machine uses.
        EXPECT_EQ(device.Get(), DeviceLanguage::FromLocales(DeviceLanguage::SystemLocales()));
        EXPECT_TRUE(log.Contains("ILVO_LANGUAGE=\"Klingon\" names no language", LogType::Warning));
    }
    ::unsetenv(DeviceLanguage::kOverrideVariable);
}

TEST(DeviceLanguage, SystemLocalesFollowTheEnvironment) {
    // SDL reads the same variables on Linux; either way a German environment reads as German.
    const char* names[] = {DeviceLanguage::kOverrideVariable, "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    // The values are copied into strings because the pointer from getenv may not outlive the
    // unsetenv that follows.
    std::vector<std::pair<const char*, std::string>> saved;
    for (const char* n : names) {
        if (const char* v = std::getenv(n)) saved.emplace_back(n, v);
        ::unsetenv(n);
    }
    ::setenv("LANG", "de_DE.UTF-8", 1);
    // Results are only stored from here on; they are checked after the environment has been put
    // back.
    Language detected = DeviceLanguage().Get();
    ::setenv("LC_ALL", "zh_TW.UTF-8", 1);
    Language withLcAll = DeviceLanguage().Get();
    // The C locale is untranslated English, even over a German LANG or a LANGUAGE list.
    ::setenv("LANGUAGE", "de:fr", 1);
    std::vector<std::pair<std::string, Language>> untranslated;
    for (const char* lcAll : {"C", "POSIX", "C.UTF-8"}) {
        ::setenv("LC_ALL", lcAll, 1);
        untranslated.emplace_back(std::string("LC_ALL=") + lcAll, DeviceLanguage().Get());
    }
    ::unsetenv("LC_ALL");
    ::setenv("LANG", "C", 1);
    // LC_ALL is gone but LANGUAGE is still `de:fr`, so this shows that LANG=C alone also outranks
    // the list.
    untranslated.emplace_back("LANG=C", DeviceLanguage().Get());
    ::setenv("LC_MESSAGES", "fr_FR.UTF-8", 1);
    // LANGUAGE still names German first, so a German result here would mean that the list had won
    // over LC_MESSAGES.
    Language messagesOverC = DeviceLanguage().Get();
    // All five are cleared first, so a variable that was unset before the test ends up unset
    // again.
    for (const char* n : names) ::unsetenv(n);
    for (auto& [n, v] : saved) ::setenv(n, v.c_str(), 1);

    EXPECT_EQ(detected, Language::German);
    EXPECT_EQ(withLcAll, Language::ChineseTraditional) << "LC_ALL outranks LANG";
    for (const auto& [environment, language] : untranslated) EXPECT_EQ(language, Language::English) << environment;
    EXPECT_EQ(messagesOverC, Language::French) << "LC_MESSAGES outranks LANG=C";
}
