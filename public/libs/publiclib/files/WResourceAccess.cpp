#include "publiclib/files/WResourceAccess.h"

#include "VXAssert.h"

namespace {

// The host's logs file this check under the plug-in base's source and line, whichever module
// raises it, so reports of it from every module read alike.
constexpr const char* kResourceAccessSource = "public/libs/publiclib/files/WResourceAccess";
constexpr int kSetResourceFileLine = 53;

}  // namespace

ResourceFileInfo& GetGlobalResourceFileInfo() {
    // Made on first use: the load step may set the file before the module's dynamic
    // initialisers have run, and nothing makes the record again afterwards.
    static ResourceFileInfo info;
    return info;
}

void WResourceAccess::SetResourceFile(const VXFile& file) {
    ResourceFileInfo& info = GetGlobalResourceFileInfo();
    VX_ASSERT_AT(info.fOpenCount <= 0,
                 "SetResourceFile: Cannot set a  global resource file; The current one is in use/open",
                 kResourceAccessSource, kSetResourceFileLine);
    info.fOpenCount = 0;
    info.fOpenHandle = 0;
    info.fFile = file;
    info.fChanged = false;
}

void WResourceAccess::Open() { ++fInfo.fOpenCount; }

void WResourceAccess::Close() {
    if (fInfo.fOpenCount > 0) --fInfo.fOpenCount;
    if (fInfo.fOpenCount == 0) fInfo.fOpenHandle = 0;
}
