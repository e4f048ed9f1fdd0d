#pragma once
// Access to the plug-in's resource file. The module's resource file is its own library file; the
// library's load step records it in one global record, which every resource access reads.

#include "VXFile.h"

#include <cstdint>

struct ResourceFileInfo {
    std::int16_t fOpenCount = 0;   // resource accesses that have the file open
    std::int32_t fOpenHandle = 0;  // the open file's handle, 0 while closed
    VXFile fFile;                  // the resource file
    bool fChanged = false;         // set while an access has changed the open file
};

// The module's one record, made on its first use, so the load step may fill it before any dynamic
// initialiser of the module has run without the path being written over afterwards.
ResourceFileInfo& GetGlobalResourceFileInfo();

class WResourceAccess {
public:
    explicit WResourceAccess(ResourceFileInfo& info) : fInfo(info) {}

    // Replaces the global resource file. Reports when the current one is in use, and replaces it
    // all the same.
    static void SetResourceFile(const VXFile& file);

    VXFile GetResourceFile() const { return fInfo.fFile; }
    void Open();
    void Close();
    bool IsOpen() const { return fInfo.fOpenCount > 0; }

private:
    ResourceFileInfo& fInfo;
};
