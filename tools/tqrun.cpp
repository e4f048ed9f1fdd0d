// The command-line host: starts a session, loads the composition module and lists the
// implementations it registered.

#include "core/ObjectModel.h"
#include "core/Session.h"
#include "plugins/Module.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void PrintUsage(const char* program) {
    std::printf("usage: %s [--module PATH]\n", program);
    std::printf("  --module PATH  the module to load (default: %s)\n", TQ_MODULE_PATH);
}

}  // namespace

int main(int argc, char** argv) {
    std::string modulePath = TQ_MODULE_PATH;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--module") == 0 && i + 1 < argc) {
            modulePath = argv[++i];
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
    return 0;
}
