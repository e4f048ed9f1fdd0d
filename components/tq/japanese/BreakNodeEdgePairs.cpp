// The Japanese composer's marks on a break node from the pair rules at its segment's edges.
#include "composer/BreakNode.h"

#include "TEDrawingStyle.h"
#include "TELanguage.h"
#include "composer/TQGlobals.h"
#include "node/TextRun.h"
#include "node/TextRunCache.h"
#include "shaping/TQCharUtils.h"

namespace {

constexpr int32_t kNoCharacter = 0x9999;  // the font script of an absent character

struct Neighbour {
    uint32_t c = 0;
    int32_t script = kNoCharacter;
};

// A position without a run or style answers script 0, unlike kNoCharacter, which stands for no
// character at all.
int32_t ScriptAt(TextRunCache& cache, uint32_t position) {
    const TextRun* run = cache.RunAt(position, nullptr);
    return run && run->fStyle ? run->fStyle->GetFontScript() : 0;
}

// The visible characters on the two sides of a boundary before paragraph position `at`.
void Around(TextRunCache& cache, uint32_t at, Neighbour* before, Neighbour* after) {
    uint32_t skipped = 0;
    before->c = at > 0 ? cache.PrevVisibleChar(at, false, true, &skipped, false) : 0;
    // The found character lies skipped + 1 before the boundary; the test keeps the unsigned
    // subtraction from wrapping.
    if (before->c && at >= skipped + 1) before->script = ScriptAt(cache, at - skipped - 1);
    skipped = 0;
    after->c = cache.NextVisibleChar(at, true, true, &skipped, false);
    if (after->c) after->script = ScriptAt(cache, at + skipped);
}

bool Prohibited(TQ_Globals* settings, const Neighbour& a, const Neighbour& b) {
    // A pair with one side missing, as at the start of the text, prohibits nothing.
    if (!a.c || !b.c) return false;
    bool numeral = false;
    return TQ_CharUtils::IsBreakProhibited_J(settings, a.c, a.script, b.c, b.script, numeral);
}

}  // namespace

// Examines the two boundaries of the segment: for position 10 and an offset of 4 these are 10 and
// 14. Flags are only added, so a mark set earlier stays.
void BreakNode::MarkEdgePairFlags(BreakNode* node, TextRunCache& cache, bool /*vertical*/, uint32_t position) {
    if (!node || node->fOffset <= 0) return;
    TQ_Globals* settings = cache.Settings();
    const uint32_t count = static_cast<uint32_t>(node->fOffset);
    Neighbour startBefore, startAfter, endBefore, endAfter;
    Around(cache, position, &startBefore, &startAfter);
    Around(cache, position + count, &endBefore, &endAfter);
    if (Prohibited(settings, startBefore, startAfter)) node->fFlags |= BreakFlag::kNoBreakBefore;
    // A segment of one character never gets the kinsoku mark. For longer ones a single match is
    // enough: the character after the end may not start a line, or the one before it may not end
    // one.
    if (count > 1) {
        if (TE::IKinsokuTable* kinsoku = settings ? settings->GetKinsokuTable() : nullptr) {
            if ((endAfter.c && kinsoku->IsLineStartProhibited(endAfter.c)) ||
                (endBefore.c && kinsoku->IsLineEndProhibited(endBefore.c)))
                node->fFlags |= BreakFlag::kKinsoku;
        }
    }
    if (count < 150 && node->fBreakType < BreakType::kLineEnd && endAfter.c && Prohibited(settings, endBefore, endAfter))
        node->fFlags |= BreakFlag::kNoBreakHere;
}
