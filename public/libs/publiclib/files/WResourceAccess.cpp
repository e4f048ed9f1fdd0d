#include "publiclib/files/WResourceAccess.h"

#include "VXAssert.h"

namespace {

constinit ResourceFileInfo gResourceFileInfo{};

}  // namespace

ResourceFileInfo& GetGlobalResourceFileInfo() { return gResourceFileInfo; }

void WResourceAccess::SetResourceFile(const VXFile& file) {
    ResourceFileInfo& info = gResourceFileInfo;
    VX_ASSERT_AT(info.fOpenCount <= 0,
                 "SetResourceFile: Cannot set a  global resource file; The current one is in use/open",
                 "public/libs/publiclib/files/WResourceAccess", 53);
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
