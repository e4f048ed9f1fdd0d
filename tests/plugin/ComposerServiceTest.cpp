/*
 * Checks the six composer services in two ways: built directly with a null argument, without
 * session or module, and then as the host lists them once the module is loaded. Both ways expect
 * the same six names in the same order and let the current locale pick the default. That locale is
 * shared by the whole process, so each test that changes it first creates a guard that puts it
 * back.
 */
#include "WLocaleSetting.h"
#include "core/Session.h"
#include "layout/Composers.h"
#include "plugin/TQComposerService.h"
#include "plugins/Module.h"

#include "support/AssertionCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct LocaleScope {
    // Read at construction, so the guard must be declared before the first SetLocale; the
    // destructor also runs when a failed ASSERT leaves the test early.
    VXLocaleID saved = WLocaleSetting::GetLocale();
    ~LocaleScope() { WLocaleSetting::SetLocale(saved); }
};

TEST(ComposerServices, NamesAndTheDefaultForTheLocalesFirstByte) {
    LocaleScope keep;
    TQComposerService standard(nullptr);
    TQJComposerService japanese(nullptr);
    TQQeltoComposerService complex(nullptr);
    TQSinglelineService single(nullptr);
    TQJSinglelineService singleJ(nullptr);
    TQQeltoSinglelineService singleQ(nullptr);
    // The order matters: defaultIndex below and the names in got use these positions.
    TQComposerService* services[] = {&standard, &japanese, &complex, &single, &singleJ, &singleQ};
    std::vector<std::string> got;
    for (TQComposerService* s : services) {
        VXString name;
        s->GetName(&name);
        got.push_back(name.UTF8());
        EXPECT_EQ(s->GetServiceID(), 513u);
        EXPECT_EQ(s->GetInterfaceCount(), 2);
        s->GetName(nullptr);  // no string: nothing written
    }
    EXPECT_EQ(got, (std::vector<std::string>{"TQ Composer", "TQ Composer J", "TQ Composer Qelto",
                                             "TQ Single", "TQ Single J", "TQ Single Qelto"}));
    // Which service is the default, by the locale id's first byte.
    struct Case { VXLocaleID locale; int defaultIndex; };  // -1: none of them
    // Only the low byte counts: 0x0106 has low byte 6 and selects none, although its high byte is
    // 1, the value that selects index 1 in 0x0001.
    for (Case c : {Case{0x0000, 0}, Case{kLocaleEnglishUS, 0}, Case{kLocaleGerman, 0},
                   Case{0x0001, 1}, Case{kLocaleJapanese, 1}, Case{kLocaleChinese, -1},
                   Case{0x0003, 2}, Case{kLocaleArabic, 2}, Case{kLocaleHebrew, 2},
                   Case{kLocaleHindi, 2}, Case{0x00FF, 2}, Case{0x0004, -1}, Case{0x0106, -1}}) {
        WLocaleSetting::SetLocale(c.locale);
        // All six are asked, so a second default would fail too; no case expects 3 to 5, hence a
        // single-line service must never claim to be the default.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(services[i]->IsDefaultServiceProvider() != 0, i == c.defaultIndex)
                << std::hex << c.locale << " " << got[static_cast<size_t>(i)];
    }
}

TEST(ComposerServices, RegistrationIsKeptByTheBase) {
    TQJSinglelineService service(nullptr);
    EXPECT_EQ(service.IsRegistered(), 0);
    service.Register();
    EXPECT_NE(service.IsRegistered(), 0);
    service.Unregister();
    EXPECT_EQ(service.IsRegistered(), 0);
}

// The base is built before the session and destroyed after it, so capture spans the session's
// whole life.
struct LoadedComposers : AssertionCapture {
    host::SessionScope session;
};

TEST_F(LoadedComposers, TheHostListsTheSixComposersOfTheLoadedModule) {
    LocaleScope keep;
    EXPECT_TRUE(host::ListComposers().empty());  // no module yet
    std::string error;
    auto module = host::Module::Load(TQ_MODULE_PATH, &error);
    ASSERT_TRUE(module) << error;
    WLocaleSetting::SetLocale(kLocaleJapanese);
    std::vector<std::string> names;
    std::vector<std::string> defaults;
    for (const host::ComposerEntry& entry : host::ListComposers()) {
        names.push_back(entry.name);
        if (entry.isDefault) defaults.push_back(entry.name);
        EXPECT_NE(entry.composerClass, 0u);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"TQ Composer", "TQ Composer J", "TQ Composer Qelto",
                                               "TQ Single", "TQ Single J", "TQ Single Qelto"}));
    EXPECT_EQ(defaults, (std::vector<std::string>{"TQ Composer J"}));
    // The module stays loaded: the default follows the locale at the time of the call.
    WLocaleSetting::SetLocale(kLocaleHebrew);
    EXPECT_EQ(host::DefaultComposerName(), "TQ Composer Qelto");
    WLocaleSetting::SetLocale(kLocaleChinese);
    // With no default service the name is empty, not that of the first composer.
    EXPECT_EQ(host::DefaultComposerName(), "");
    EXPECT_EQ(host::CreateComposer("no such composer"), nullptr);
    // Covers the unknown name above as well: it gives null without raising an assertion.
    EXPECT_TRUE(TakeAssertions().empty());
}

}  // namespace
