#include "node/TextRunCache.h"

#include "VXAssert.h"

namespace {
void NotBuilt(const char* what) { VX_ASSERT(false, what); }
}  // namespace

TextRunCache::TextRunCache(TQ_Globals* settings) : fSettings(settings) {}
TextRunCache::~TextRunCache() = default;
void TextRunCache::Init(TQ_Globals*, uint32_t, uint32_t, uint32_t) { NotBuilt("TextRunCache::Init: not built yet"); }
void TextRunCache::Reset() {}
void TextRunCache::Clear() {}
void TextRunCache::PushStyleFilter(ComposeStyleFilter* filter) { fStyleFilters.push_back(filter); }
void TextRunCache::PushCharFilter(TextcharFilter* filter) { fCharFilters.push_back(filter); }
ComposeStyleFilter* TextRunCache::PopStyleFilter() { return nullptr; }
TextcharFilter* TextRunCache::PopCharFilter() { return nullptr; }
uint32_t TextRunCache::CharAt(uint32_t, bool) { NotBuilt("TextRunCache::CharAt: not built yet"); return 0; }
TextRun* TextRunCache::RunAt(uint32_t, uint32_t* offsetInRun) {
    NotBuilt("TextRunCache::RunAt: not built yet");
    if (offsetInRun) *offsetInRun = 0;
    return &fNoText;
}
uint32_t TextRunCache::PrevVisibleChar(uint32_t, bool, bool, uint32_t*, bool) { NotBuilt("TextRunCache::PrevVisibleChar: not built yet"); return 0; }
uint32_t TextRunCache::NextVisibleChar(uint32_t, bool, bool, uint32_t*, bool) { NotBuilt("TextRunCache::NextVisibleChar: not built yet"); return 0; }
int32_t TextRunCache::FetchText(uint32_t, TE::UTF16String*, std::vector<TextRun>*, int32_t) { NotBuilt("TextRunCache::FetchText: not built yet"); return 0; }
uint32_t TextRunCache::ApplyCharFilters(uint32_t, uint32_t c) { return c; }
void TextRunCache::BuildRunAt(uint32_t) {}
void TextRunCache::SelectChunkArray(uint32_t) {}
void TextRunCache::PostProcessRun(std::vector<TextRun>&, int32_t, uint32_t, int32_t) {}
int32_t TextRunCache::SplitTateChuYokoAtTabs(std::vector<TextRun>&, int32_t, uint32_t, int32_t) { return 0; }
bool TextRunCache::AutoTateChuYoko(std::vector<TextRun>&, int32_t, uint32_t, int32_t) { return false; }
void TextRunCache::SetVerticalOrientation(std::vector<TextRun>&, int32_t, uint32_t, int32_t) {}
void TextRunCache::ApplyWidthFeatures(std::vector<TextRun>&, int32_t, uint32_t, int32_t) {}
void TextRunCache::MakeCurrent(Chunk*, int64_t*, int32_t*) {}
