/*
 * Supplies the characters and cluster classes from which the base iterator finds grapheme clusters
 * in a drop cap's text. Indices count from the drop cap's start, and FetchChar turns them into
 * story positions, reads the character and has ClassifyChar give its class. CountToClusterEnd then
 * uses the cluster found to tell CountDropCapCharacters how far to extend. Both sides share the
 * ignorable and inline-object tests, so a character skipped in one count is skipped in the other.
 */
#include "node/DropCapClusterBreakIterator.h"

#include "TERecomposeHelper.h"
#include "TERecords.h"
#include "TETextOptions.h"
#include "composer/TQGlobals.h"

#include <utility>

namespace {

// Format controls a drop cap passes over that break clusters as the host's data says.
bool IsFormatControl(uint32_t c) {
    return c == 0x0003 || c == 0x200B || c == 0x200C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E);
}

// Characters that join the cluster before them.
bool IsJoiner(uint32_t c) { return c == 0x0007 || c == 0x00AD || c == 0x200D || c == 0x2063 || c == 0xFEFF; }

constexpr uint32_t kObjectReplacement = 0xFFFC;

}  // namespace

// The rebuild helper's items are used when there is one, and the recompose helper's only
// otherwise. The first inline graphic at the position decides; later items there are not
// consulted.
bool IsReportedInlineObject(const TQ_Globals* settings, uint32_t position) {
    if (!settings) return false;
    const OwnedItemRecord *begin = nullptr, *end = nullptr;
    TE::IInlineGraphicHandler* handler = nullptr;
    if (settings->fRebuildHelper) {
        begin = settings->fRebuildHelper->GetOwnedItemsBegin();
        end = settings->fRebuildHelper->GetOwnedItemsEnd();
        handler = settings->fRebuildHelper->GetInlineGraphicHandler();
    } else if (settings->fRecomposeHelper) {
        begin = settings->fRecomposeHelper->GetOwnedItemsBegin();
        end = settings->fRecomposeHelper->GetOwnedItemsEnd();
        handler = settings->fRecomposeHelper->GetInlineGraphicHandler();
    }
    if (!begin || !end || !handler) return false;
    // A negative item position is rejected before the cast, since -1 would become 4294967295 and
    // could match a real position.
    for (const OwnedItemRecord* item = begin; item < end; ++item)
        if (item->kind == OwnedItemRecord::kInlineGraphic && item->position >= 0 &&
            static_cast<uint32_t>(item->position) == position)
            return handler->HasInlineGraphicType(item->id);
    return false;
}

bool IsDropCapIgnorable(uint32_t c) {
    return IsFormatControl(c) || IsJoiner(c);
}

DropCapClusterBreakIterator::DropCapClusterBreakIterator(int32_t mode, TQ_Globals* settings, CharReader readChar,
                                                         uint32_t start)
    : UCDBClusterBreakIterator(mode), fSettings(settings), fReadChar(std::move(readChar)), fStart(start) {}

DropCapClusterBreakIterator::~DropCapClusterBreakIterator() = default;

void DropCapClusterBreakIterator::FetchChar(NQClusterChar& record) {
    if (record.index < 0) {
        record.clusterClass = kNQCluster_TextStart;
        return;
    }
    const uint32_t position = fStart + static_cast<uint32_t>(record.index);
    record.codePoint = fReadChar ? fReadChar(position) : 0;
    // Past the text there is no character: a cluster must not reach beyond it.
    record.clusterClass = record.codePoint == 0 ? uint16_t{kNQCluster_TextStart}
                                                : ClassifyChar(record.codePoint, position, nullptr);
}

// Format controls and undecided characters both come out as Ordinary, so the class alone cannot
// tell them apart; only the last branch sets the host flag.
uint16_t DropCapClusterBreakIterator::ClassifyChar(uint32_t codePoint, uint32_t position, bool* hostClassifies) const {
    bool host = false;
    uint16_t cluster = kNQCluster_Ordinary;
    if (IsFormatControl(codePoint)) {
        cluster = kNQCluster_Ordinary;
    } else if (IsDropCapBreak(codePoint)) {
        cluster = kNQCluster_HardBreak;
    } else if (IsJoiner(codePoint)) {
        cluster = kNQCluster_Joiner;
    } else if (codePoint == kObjectReplacement && IsReportedInlineObject(fSettings, position)) {
        cluster = kNQCluster_Joiner;
    } else {
        host = true;
    }
    if (hostClassifies) *hostClassifies = host;
    return cluster;
}

int32_t DropCapClusterBreakIterator::CountToClusterEnd(uint32_t position) {
    // Tested before the subtraction, which is unsigned and would wrap for a position ahead of the
    // start.
    if (position < fStart) return 0;
    const auto i = static_cast<int32_t>(position - fStart);
    int32_t first = 0, end = 0;
    // At a cluster's first character nothing is left over from the cluster before, so the drop cap
    // may end here.
    if (!GetCluster(i, &first, &end) || i == first || i >= end) return 0;
    int32_t count = 0;
    for (int32_t j = i; j < end; ++j) {
        const uint32_t at = fStart + static_cast<uint32_t>(j);
        const uint32_t c = fReadChar ? fReadChar(at) : 0;
        // The caller passes over these without lowering its remaining count, so counting them
        // would take characters beyond the cluster. With two characters left and one a U+200D, the
        // result is 1.
        const bool takenWithoutCount = IsDropCapIgnorable(c) || IsDropCapBreak(c) ||
                                       (c == kObjectReplacement && IsReportedInlineObject(fSettings, at));
        if (!takenWithoutCount) ++count;
    }
    return count;
}
