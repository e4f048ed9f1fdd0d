/*
 * Finds the story behind an engine compose scanner by unwrapping the adapter to its host scanner,
 * then reads the story's table strand and the paragraph's composition attributes. The result is
 * gathered in a local binding and copied out as the last step, so a failure on the way cannot
 * leave a half-filled record.
 */
#include "znte/ZNTEStoryBinding.h"

#include "IComposeScanner.h"
#include "IDataBase.h"
#include "ITextAttributes.h"
#include "InterfacePtr.h"
#include "VXComposeIDs.h"
#include "znte/ZNTEComposeScanner.h"
#include "znte/ZNTEParagraphFacets.h"

bool ZNTE_ResolveStory(TE::IComposeScanner* scanner, TE::ICompositionStyle* paragraphStyle,
                       TQTableEdit::StoryBinding* out) {
    auto* adapter = dynamic_cast<ZNTE_ComposeScanner*>(scanner);
    ::IComposeScanner* host = adapter ? adapter->GetHostScanner() : nullptr;
    if (!host || !out) return false;
    const UIDRef story = GetUIDRef(host);
    if (story.IsNull()) return false;

    TQTableEdit::StoryBinding binding;
    binding.story = story;
    // The table strand's uid, from the story's text model.
    InterfacePtr<ITextModel> model(host, IID_ITEXTMODEL);
    // A story without a text model still resolves; strandUID then keeps the value the binding
    // starts with.
    if (model) {
        InterfacePtr<IVXUnknown> strand(model->QueryStrand(kTQTableStrandClass, IID_IBOSS));
        binding.strandUID = GetUIDRef(strand.get()).GetUID();
    }
    // A paragraph whose recompose must look at the paragraphs before it measures again.
    auto* composition = dynamic_cast<ZNTE_CompositionStyle*>(paragraphStyle);
    ICompositionAttributes* attributes = composition ? composition->Host() : nullptr;
    // A style that is not a ZNTE_CompositionStyle, or has no host attributes, does not block
    // reuse.
    binding.reuseBlocked = attributes && attributes->GetCheckStartPosition() != 0;
    *out = binding;
    return true;
}

TQTableEdit::StoryResolver ZNTE_InstallStoryBinding() { return TQTableEdit::SetStoryResolver(&ZNTE_ResolveStory); }
