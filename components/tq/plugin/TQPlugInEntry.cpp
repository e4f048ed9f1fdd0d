// Placeholder entry until the plug-in object lands.
extern "C" __attribute__((visibility("default"))) void* GetPlugIn() { return nullptr; }
