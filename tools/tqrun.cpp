// The command-line host: starts a session, loads the composition module, lists the
// implementations it registered and the composers it offers, with the default composer for the
// host's locale; with --png or --pdf it also sets a sample story into a frame and draws it.

#include "SamplePicture.h"
#include "WLocaleSetting.h"
#include "core/ObjectModel.h"
#include "core/Session.h"
#include "layout/Composers.h"
#include "plugins/Module.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void PrintUsage(const char* program) {
    std::printf("usage: %s [--module PATH] [--locale LOCALE] [--png FILE] [--pdf FILE] [--sample NAME]"
                " [--composer NAME]\n", program);
    std::printf("  --module PATH    the module to load (default: %s)\n", TQ_MODULE_PATH);
    std::printf("  --locale LOCALE  the host's locale: en, de, ja, zh, ar, he, hi or a locale id\n");
    std::printf("  --png FILE       set the sample into a frame and draw it as PNG\n");
    std::printf("  --pdf FILE       the same as PDF\n");
    std::printf("  --sample NAME    justified (default) or ragged\n");
    std::printf("  --composer NAME  the composer that sets the sample (default: the locale's)\n");
}

// The locale of a name or a number (decimal or 0x...); false for neither.
bool ParseLocale(const char* text, VXLocaleID* locale) {
    struct Named { const char* name; VXLocaleID id; };
    for (Named n : {Named{"en", kLocaleEnglishUS}, Named{"de", kLocaleGerman},
                    Named{"ja", kLocaleJapanese}, Named{"zh", kLocaleChinese},
                    Named{"ar", kLocaleArabic}, Named{"he", kLocaleHebrew},
                    Named{"hi", kLocaleHindi}})
        if (std::strcmp(text, n.name) == 0) {
            *locale = n.id;
            return true;
        }
    char* end = nullptr;
    unsigned long value = std::strtoul(text, &end, 0);
    if (!*text || *end || value > 0xFFFFFFFFul) return false;
    *locale = static_cast<VXLocaleID>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string modulePath = TQ_MODULE_PATH;
    SamplePicture picture;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--module") == 0 && i + 1 < argc) {
            modulePath = argv[++i];
        } else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
            picture.png = argv[++i];
        } else if (std::strcmp(argv[i], "--pdf") == 0 && i + 1 < argc) {
            picture.pdf = argv[++i];
        } else if (std::strcmp(argv[i], "--sample") == 0 && i + 1 < argc) {
            picture.sample = argv[++i];
        } else if (std::strcmp(argv[i], "--composer") == 0 && i + 1 < argc) {
            picture.composer = argv[++i];
        } else if (std::strcmp(argv[i], "--locale") == 0 && i + 1 < argc) {
            VXLocaleID locale = 0;
            if (!ParseLocale(argv[++i], &locale)) {
                std::fprintf(stderr, "%s: unknown locale '%s'\n", argv[0], argv[i]);
                return 2;
            }
            WLocaleSetting::SetLocale(locale);
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage(argv[0]);
            return 0;
        } else {
            std::fprintf(stderr, "%s: unknown argument '%s'\n", argv[0], argv[i]);
            PrintUsage(argv[0]);
            return 2;
        }
    }

    host::SessionScope session;
    std::string error;
    auto module = host::Module::Load(modulePath, &error);
    if (!module) {
        std::fprintf(stderr, "%s: cannot load the module: %s\n", argv[0], error.c_str());
        return 1;
    }
    auto implementations = module->Implementations();
    std::printf("%s registered %zu implementations:\n", modulePath.c_str(), implementations.size());
    const host::ObjectModel& model = host::ObjectModel::Instance();
    for (const host::ImplementationRef& entry : implementations) {
        std::string name = model.ImplementationName(entry->id);
        std::printf("  0x%04X  %s\n", entry->id, name.empty() ? "(unknown)" : name.c_str());
    }
    const VXLocaleID locale = WLocaleSetting::GetLocale();
    std::printf("composers (locale 0x%04X):\n", locale);
    for (const host::ComposerEntry& composer : host::ListComposers())
        std::printf("  %s%s\n", composer.name.c_str(), composer.isDefault ? "  (default)" : "");
    const std::string byDefault = host::DefaultComposerName();
    std::printf("default composer: %s\n", byDefault.empty() ? "none" : byDefault.c_str());
    if (!picture.png.empty() || !picture.pdf.empty()) return WriteSamplePicture(picture);
    return 0;
}
