// The command-line host: starts a session, loads the composition module, lists the
// implementations it registered and the composers it offers, with the default composer for the
// host's locale. It also saves a document of one story and opens a saved document, converting
// one saved with older data of the module and printing the steps the conversion took.

#include "WLocaleSetting.h"
#include "core/ObjectModel.h"
#include "core/Session.h"
#include "IStrand.h"
#include "InterfacePtr.h"
#include "layout/Composers.h"
#include "layout/DocumentFile.h"
#include "layout/Lifecycle.h"
#include "plugins/Module.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

void PrintUsage(const char* program) {
    std::printf("usage: %s [--module PATH] [--locale LOCALE]\n", program);
    std::printf("  --module PATH    the module to load (default: %s)\n", TQ_MODULE_PATH);
    std::printf("  --locale LOCALE  the host's locale: en, de, ja, zh, ar, he, hi or a locale id\n");
    std::printf("  --save PATH      save a document of one story (--text) to PATH\n");
    std::printf("  --text TEXT      the story's text for --save (paragraphs end at '|')\n");
    std::printf("  --older VERSION  --save as a version before this one would: MAJOR.MINOR, or none\n");
    std::printf("  --open PATH      open a saved document and print its stories\n");
}

// "3.9" or "none"; false for neither.
bool ParseVersion(const char* text, std::optional<DataVersion>* version) {
    if (std::strcmp(text, "none") == 0) {
        version->reset();
        return true;
    }
    int major = 0, minor = 0;
    char tail = 0;
    if (std::sscanf(text, "%d.%d%c", &major, &minor, &tail) != 2) return false;
    *version = DataVersion{major, minor};
    return true;
}

std::string VersionText(const std::optional<DataVersion>& v) {
    return v ? std::to_string(v->major) + "." + std::to_string(v->minor) : std::string("none");
}

VXUID TableStrandUID(host::Story& story) {
    InterfacePtr<IVXUnknown> strand(story.QueryStrand(kTQTableStrandClass, IID_IBOSS));
    return GetUIDRef(strand.get()).GetUID();
}

int Save(const std::string& path, const std::string& text, const std::optional<DataVersion>& version) {
    host::Document document;
    host::Story& story = document.NewStory();
    std::u16string units;
    for (char c : text) units.push_back(c == '|' ? u'\r' : static_cast<char16_t>(static_cast<unsigned char>(c)));
    story.SetText(units, nullptr, nullptr);
    host::SaveOptions options;
    options.moduleVersion = version;
    // Older versions kept no table strand.
    options.omitTableStrands = !version || *version < host::kTQModuleDataVersion;
    std::string error;
    if (!host::SaveDocument(document, path, options, &error)) {
        std::fprintf(stderr, "tqrun: %s\n", error.c_str());
        return 1;
    }
    std::printf("saved %s: 1 story of %d paragraphs, module data %s%s\n", path.c_str(), story.GetParagraphCount(),
                VersionText(version).c_str(), options.omitTableStrands ? ", no table strands" : "");
    return 0;
}

int Open(const std::string& path) {
    host::ConversionRecord before = host::LastConversion();
    host::TakeCommandLog();
    const int updates = host::DocumentUpdateCount();
    std::string error;
    auto document = host::OpenDocument(path, &error);
    if (!document) {
        std::fprintf(stderr, "tqrun: %s\n", error.c_str());
        return 1;
    }
    std::printf("opened %s: %zu stories\n", path.c_str(), document->GetStories().size());
    const host::ConversionRecord after = host::LastConversion();
    const auto commands = host::TakeCommandLog();
    const bool converted = after.progressSteps != before.progressSteps || after.converted != before.converted ||
                           !commands.empty() || host::DocumentUpdateCount() != updates;
    if (converted || !after.progressSteps.empty()) {
        const std::optional<DataVersion> saved = after.hadVersion ? std::optional<DataVersion>(after.saved) : std::nullopt;
        std::printf("converted from module data %s to %d.%d:\n", VersionText(saved).c_str(),
                    host::kTQModuleDataVersion.major, host::kTQModuleDataVersion.minor);
        for (int32_t steps : after.progressSteps) std::printf("  progress steps announced: %d\n", steps);
        for (VXClassID c : after.converted) std::printf("  stories converted (class %u reported)\n", c);
        for (const host::CommandRecord& c : commands)
            if (c.command == kAddStrandCmdBoss && c.classData == kTQTableStrandClass)
                std::printf("  table strand added to story %u\n", c.item.GetUID());
        if (host::DocumentUpdateCount() != updates) std::printf("  root object updated\n");
    }
    for (const auto& story : document->GetStories()) {
        std::printf("  story %u: %d paragraphs, %d characters, table strand %u\n", story->GetUID(),
                    story->GetParagraphCount(), story->GetLength(), TableStrandUID(*story));
    }
    return 0;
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
    std::string savePath, openPath;
    std::string text = "A first paragraph.|A second one.|";
    std::optional<DataVersion> saveVersion = host::kTQModuleDataVersion;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--module") == 0 && i + 1 < argc) {
            modulePath = argv[++i];
        } else if (std::strcmp(argv[i], "--locale") == 0 && i + 1 < argc) {
            VXLocaleID locale = 0;
            if (!ParseLocale(argv[++i], &locale)) {
                std::fprintf(stderr, "%s: unknown locale '%s'\n", argv[0], argv[i]);
                return 2;
            }
            WLocaleSetting::SetLocale(locale);
        } else if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc) {
            savePath = argv[++i];
        } else if (std::strcmp(argv[i], "--open") == 0 && i + 1 < argc) {
            openPath = argv[++i];
        } else if (std::strcmp(argv[i], "--text") == 0 && i + 1 < argc) {
            text = argv[++i];
        } else if (std::strcmp(argv[i], "--older") == 0 && i + 1 < argc) {
            if (!ParseVersion(argv[++i], &saveVersion)) {
                std::fprintf(stderr, "%s: not a version '%s'\n", argv[0], argv[i]);
                return 2;
            }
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
    if (!savePath.empty() || !openPath.empty()) {
        int result = savePath.empty() ? 0 : Save(savePath, text, saveVersion);
        if (result == 0 && !openPath.empty()) result = Open(openPath);
        return result;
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
    return 0;
}
