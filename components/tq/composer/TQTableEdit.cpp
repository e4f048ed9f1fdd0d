#include "composer/TQTableEdit.h"

#include "composer/TQComposer.h"
#include "composer/TQTable.h"
#include "composer/TQClosedDocuments.h"

#include <atomic>

namespace {
std::atomic<TQTableEdit::StoryResolver> gResolver{nullptr};
std::atomic<uint64_t> gTextRevision{0};
}  // namespace

uint64_t TQTableEdit::TextRevision() { return gTextRevision.load(std::memory_order_acquire); }
void TQTableEdit::NoteTextEdit() { gTextRevision.fetch_add(1, std::memory_order_acq_rel); }

TQTableEdit::StoryResolver TQTableEdit::SetStoryResolver(StoryResolver resolver) { return gResolver.exchange(resolver); }

TQTableEdit::StoryBinding TQTableEdit::ResolveStory(TE::IComposeScanner* scanner, TE::ICompositionStyle* style) {
    StoryBinding binding;
    StoryResolver resolver = gResolver.load();
    if (!resolver || !resolver(scanner, style, &binding)) return StoryBinding{};
    return binding;
}

void TQTableEdit::BindStory(TQTableKey& key, TQTable* table, TE::IComposeScanner* scanner, uint32_t composeStart) {
    key.fTable = table;
    // A document closed off the main thread left its database noted: a table still bound to it
    // must not pass for a story of a document made later at the same address.
    TQTableEdit::ForgetClosedDocuments(*table);
    TQ_Composer* composer = table->fComposer;
    const StoryBinding binding = ResolveStory(scanner, composer ? composer->fCompositionStyle : nullptr);
    bool keep = false;
    if (binding.story.IsNull()) {
        // An unknown story is never the one the nodes were measured in.
        key.fStory = UIDRef();
        key.fStrandUID = 0;
    } else if (!(binding.story == key.fStory)) {
        key.fStory = binding.story;
        key.fStrandUID = binding.strandUID;
    } else {
        const uint32_t kind = composer ? composer->fComposerKind : TE::kStandardComposer;
        keep = table->fStartIndex == static_cast<int32_t>(composeStart) && !binding.reuseBlocked &&
               kind != TE::kJapaneseComposer && kind != TE::kComplexScriptComposer;
    }
    if (keep) return;
    table->ClearNodes();
    table->fStartIndex = static_cast<int32_t>(composeStart);
    table->fWarichuCache.reset();
}
