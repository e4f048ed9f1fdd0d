// The text leaf: its data, construction, filling from the run cache, lazy shaping, line-edge
// marks, first and last character queries and adorners.
#include "node/ContextBaseText.h"

#include "TEDrawingStyle.h"
#include "VXAssert.h"
#include "composer/TQGlobals.h"
#include "node/ContextRoot.h"
#include "node/DictionaryLineBreaker.h"
#include "node/TextAdorner.h"
#include "node/TextRunCache.h"
#include "node/TextRunIterator.h"
#include "shaping/TQCharUtils.h"
#include "shaping/TQGlyphLayout.h"

#include <algorithm>
#include <climits>

namespace {

// Ignorable characters and line ends: nothing of them shows on a line.
bool IsInvisible(uint32_t c) { return TQ_CharUtils::IgnoreThisCharacter(c) || TQ_CharUtils::IsLineBreakChar(c); }

}  // namespace

Context_BaseText::Context_BaseText(ComposeContext* parent, uint32_t start)
    : ComposeContext(parent, start), fLayout(std::make_unique<TQ_GlyphLayout>()) {
    fText.Reserve(kReservedTextUnits);
}

Context_BaseText::~Context_BaseText() {
    DeleteAdorners();
    fAdorners.reset();
    delete fRunIterator;
}

void Context_BaseText::DeleteAdorners() {
    if (!fAdorners) return;
    for (auto& [run, adorner] : *fAdorners) delete adorner;
    fAdorners->clear();
}

// ----- run keys -------------------------------------------------------------------------------

uint32_t Context_BaseText::GetRunKey(const TextRun* run, uint32_t* previousKey) {
    if (!run || !run->fStyle) return 0;
    TE::IDrawingStyle* style = run->fStyle;
    uint32_t key = 0;
    if (TE::IGridRelatedStyle* grid = style->GetGridRelatedStyle()) {
        const int32_t jidori = grid->GetJidori();
        if (jidori > 0) key |= static_cast<uint32_t>(jidori) & 0xFF;
    }
    if (TE::IWarichuStyle* warichu = style->GetWarichuStyle(); warichu && warichu->IsWarichu()) key |= kWarichuKey;
    if (run->fFlags & TextRun::kTateChuYoko) key |= kTateChuYokoKey;
    if (run->fFlags & TextRun::kRuby) {
        const uint32_t previous = previousKey ? *previousKey : 0;
        if (run->fFlags & TextRun::kRubyAsText) {
            // Ruby the ruby context does not compose joins its neighbour of the same kind.
            key |= ((previous & kRubyKeyB) && !(previous & kRubyKeyA)) ? kRubyKeyB : kRubyKeyA;
        } else {
            // Two neighbouring ruby groups get different keys.
            key |= (previous & kRubyKeyA) ? kRubyKeyB : kRubyKeyA;
        }
    }
    return key;
}

bool Context_BaseText::SameRunKey(uint32_t a, uint32_t b) {
    constexpr uint32_t mask = 0xFF | kWarichuKey | kTateChuYokoKey | kRubyKeyA | kRubyKeyB;
    return (a & mask) == (b & mask);
}

// ----- filling --------------------------------------------------------------------------------

uint32_t Context_BaseText::Fill(LineRecord* lineRecord, uint32_t start, uint32_t* lineFlags, int32_t maxChars,
                                bool* stop, uint32_t* leadingIgnorables) {
    TQ_Globals* settings = Settings();
    TextRunCache& cache = Root()->RunCache();
    uint32_t offset = 0;
    const TextRun* run = cache.RunAt(start, &offset);
    fTextStart = start;
    fJapanese = settings && settings->fComposerKind == 1;
    fComplexScript = settings && settings->fComposerKind == 3;
    fVertical = settings && settings->fVertical;
    uint32_t previousKey = fRunKey;
    fRunKey = fJapanese ? GetRunKey(run, &previousKey) : 0;

    fEndedAtBoundary = 0;
    fBreakOnly = 0;
    fText.Clear();
    fRuns.clear();
    fLineRecord = lineRecord;
    fCharCount = -1;
    DeleteAdorners();

    uint32_t fetch = start;
    if (!lineRecord) {
        maxChars = std::min(maxChars, kWindowChars);
    } else if (!(lineFlags && (*lineFlags & LineFlags::kFirstLine)) && start > 0 &&
               !TQ_CharUtils::IsWordSeparator(cache.CharAt(start - 1, true))) {
        // The line starts inside a word.
        ApplyLineStartHyphenation(start, maxChars, cache.RunAt(start, nullptr));
        fetch = start + static_cast<uint32_t>(TextCount());
    }

    // Each run's key follows the key of the run before it; the first run's follows the previous
    // fill's, exactly as the leaf's own key does, so that a ruby group alternating against the
    // previous leaf still matches itself.
    uint32_t loopKey = previousKey;
    while (TextCount() < maxChars) {
        uint32_t inRun = 0;
        TextRun* next = cache.RunAt(fetch, &inRun);
        // Where there is no text the paragraph ends for this leaf.
        if (!next || !next->fStyle || next->fCharCount <= static_cast<int32_t>(inRun)) break;
        uint32_t key = fRunKey;
        if (fJapanese) {
            key = GetRunKey(next, &loopKey);
            loopKey = key;
        }
        if (lineRecord && !SameRunKey(key, fRunKey) && (fRunKey & kWarichuKey) && next->fCharCount == 1 &&
            cache.CharAt(fetch, false) == 0x000D) {
            // A paragraph end right after warichu text joins the warichu stretch.
            key = fRunKey;
            next->fFlags |= TextRun::kWarichu;
        }
        if (!SameRunKey(key, fRunKey)) {
            fEndedAtBoundary = 1;
            break;
        }
        const int32_t before = TextCount();
        const int32_t n = std::min(maxChars - before, next->fCharCount - static_cast<int32_t>(inRun));
        const int32_t got = cache.FetchText(fetch, &fText, &fRuns, n);
        if (got <= 0) break;
        fetch += static_cast<uint32_t>(got);

        bool cut = false;
        for (int32_t i = before; i < TextCount(); ++i) {
            const uint32_t c = fText[i];
            int32_t keepTo = -2;  // index after which the text is cut; -2 none
            if (c == 0x000D) {
                keepTo = i;
                if ((key & kWarichuKey) && TextCount() > 1 && !lineRecord) {
                    keepTo = i - 1;  // the break search leaves the CR to the next stretch
                    fEndedAtBoundary = 1;
                }
            } else if (c == 0x000A || c == 0x0016 || c == 0x0017) {
                keepTo = i;
            } else if (c == 0x200C && (key & (kTateChuYokoKey | 0xFF))) {
                keepTo = i;
                if (key & kTateChuYokoKey) keepTo = fText[0] == 0x200C ? 0 : i - 1;
                fEndedAtBoundary = 1;
            }
            if (keepTo == -2) continue;
            const int32_t excess = TextCount() - keepTo - 1;
            if (excess > 0) {
                int32_t left = excess;
                // Take the excess off the last runs (a run left without characters goes).
                while (left > 0 && !fRuns.empty()) {
                    TextRun& last = fRuns.back();
                    const int32_t take = std::min(left, last.fCharCount);
                    last.fCharCount -= take;
                    left -= take;
                    if (last.fCharCount == 0) fRuns.pop_back();
                }
                auto from = fText.Begin();
                fText.AdvanceIterator(from, keepTo + 1);
                fText.EraseCodePoints(from, fText.End());
            }
            if (stop) *stop = true;
            cut = true;
            break;
        }
        if (cut) break;
    }

    fPosition = 0;
    fRunIndex = 0;
    fRunOffset = 0;
    fAppendedCount = 0;
    fCharCount = TextCount();
    fWidth = kNotShaped;

    if (!lineRecord) {
        if (stop && fCharCount >= kWindowChars) *stop = true;
    } else {
        if (!(lineFlags && (*lineFlags & LineFlags::kDropCapFill)) && !fEndedAtBoundary && fCharCount > 0 &&
            !TQ_CharUtils::IsWordSeparator(fText.LastCodePoint())) {
            // The line ends inside a word.
            ApplyLineEndHyphenation(fetch, lineFlags && (*lineFlags & LineFlags::kRebuildHyphenation));
        }
        ShapeText(lineRecord, lineFlags);
        MeasureShapedWidth();
    }
    if (leadingIgnorables) {
        uint32_t n = 0;
        while (static_cast<int32_t>(n) < TextCount() && TQ_CharUtils::IgnoreThisCharacter(fText[n])) ++n;
        *leadingIgnorables = n;
    }
    return static_cast<uint32_t>(fCharCount);
}

bool Context_BaseText::Advance(int32_t n) {
    if (fCandidates.HasPending() || n < 0 || fPosition < 0) return false;
    if (fPosition + n < TextCount()) {
        fPosition += n;
        fRunOffset += n;
        return true;
    }
    if (!fEndedAtBoundary && fPosition != 0) {
        // The new window starts at the old position, so the request lands n characters into it.
        fTextStart += static_cast<uint32_t>(fPosition);
        uint32_t flags = 0;
        Fill(nullptr, fTextStart, &flags, INT32_MAX, nullptr, nullptr);
        fPosition = n;
        fRunOffset = n;
        return true;
    }
    return false;
}

void Context_BaseText::DropFront(int32_t n) {
    if (n <= 0) return;
    n = std::min(n, TextCount());
    fText.EraseAt(fText.Begin(), n);
    int32_t left = n;
    size_t removed = 0;
    while (removed < fRuns.size() && left > 0) {
        TextRun& run = fRuns[removed];
        if (run.fCharCount <= left) {
            left -= run.fCharCount;
            ++removed;
        } else {
            run.fCharCount -= left;
            left = 0;
        }
    }
    fRuns.erase(fRuns.begin(), fRuns.begin() + static_cast<std::ptrdiff_t>(removed));
}

// ----- shaping --------------------------------------------------------------------------------

void Context_BaseText::MeasureShapedWidth() {
    const auto& glyphs = fLayout->fGlyphs;
    fWidth = glyphs.empty() ? 0.0 : glyphs.back().GetX() - glyphs.front().GetX();
    fLayout->fWidth = fWidth;
}

void Context_BaseText::EnsureShaped() {
    if (fWidth != kNotShaped) return;
    ShapeText(nullptr, nullptr);
    MeasureShapedWidth();
}

void Context_BaseText::ShapeText(LineRecord* lineRecord, uint32_t* lineFlags) {
    if (TextCount() > 0 && fTextStart + static_cast<uint32_t>(std::max(fPosition, 0)) == Root()->Start() &&
        (fText[0] == 0x0016 || fText[0] == 0x0017)) {
        // A forced line end that begins the text the root starts with ends nothing: it reads as
        // the end of a paragraph.
        fText.SetCodePoint(0, 0x000D);
    }
    fLayout->Layout(Settings(), fText, fRuns, fTextStart, lineRecord, IsInDropcap() ? 1 : 0, fGroupedText, 0,
                    lineFlags, this);
    // The run iterator borrows the text and the glyph records: it follows every shaping.
    if (fRunIterator) EnsureRunIterator();
    if (!fComplexScript) return;

    // One character value per glyph, for the wax writer. The buffer takes one value per code
    // point first and is then mapped onto the glyphs, so it is sized for the larger of the two.
    TEInputOutputMapping* mapping = fLayout->fCurrentMapping;
    const int32_t k = std::max(TextCount() - fAppendedCount, 0);
    const int32_t extent = mapping ? mapping->MaxExtent(static_cast<uint32_t>(k), 0) : k;
    const int32_t size = std::max({extent, TextCount(), 0});
    if (fOutputText.Resize(size) != 0) {
        fOutputText.Resize(0);
        return;
    }
    for (int32_t i = 0; i < TextCount(); ++i) fOutputText[i] = static_cast<uint16_t>(fText[i] & 0xFFFF);
    const uint32_t written =
        mapping ? mapping->MapCharValuesToGlyphs16(fOutputText.Data(), static_cast<uint32_t>(k),
                                                   static_cast<uint32_t>(size), 0)
                : static_cast<uint32_t>(k);
    if (fOutputText.Resize(static_cast<int32_t>(std::min<uint32_t>(written, static_cast<uint32_t>(size)))) != 0)
        fOutputText.Resize(0);
}

int32_t Context_BaseText::FindRunIndex(int32_t charIndex, int32_t* offsetInRun) {
    EnsureShaped();
    uint32_t count = 0, first = static_cast<uint32_t>(std::max(charIndex, 0));
    if (fLayout->fCurrentMapping) fLayout->fCurrentMapping->InputToOutput(first, &count, &first);
    int32_t o = static_cast<int32_t>(first);
    for (size_t r = 0; r < fRuns.size(); ++r) {
        if (o < fRuns[r].fCharCount) {
            if (offsetInRun) *offsetInRun = o;
            return static_cast<int32_t>(r);
        }
        o -= fRuns[r].fCharCount;
    }
    if (offsetInRun) *offsetInRun = o;
    return -1;
}

const TextRun* Context_BaseText::RunHolding(int32_t i) {
    if (fRuns.empty()) return nullptr;
    const int32_t r = FindRunIndex(i);
    return &fRuns[r < 0 ? fRuns.size() - 1 : static_cast<size_t>(r)];
}

// ----- line edges -----------------------------------------------------------------------------

bool Context_BaseText::MarkLineStart(bool force) {
    bool visible = force;
    for (int32_t i = 0; !visible && i < TextCount(); ++i) visible = !IsInvisible(fText[i]);
    fFirstOnLine = fStartEdge = visible ? 1 : 0;
    return visible;
}

bool Context_BaseText::MarkLineEnd(bool force) {
    bool visible = force;
    if (!force && !(fCharCount < 2 && TextCount() > 0 && TQ_CharUtils::IsLineBreakChar(fText.LastCodePoint()))) {
        for (int32_t i = 0; !visible && i < TextCount(); ++i) visible = !IsInvisible(fText[i]);
    }
    fLastOnLine = fEndEdge = visible ? 1 : 0;
    if (!visible) fBreakOnly = 1;
    return visible;
}

uint32_t Context_BaseText::GetCharCount() { return static_cast<uint32_t>(std::max(fCharCount, 0)); }

void Context_BaseText::GetLineRange(uint32_t* start, uint32_t* startRun, uint32_t* endRun) const {
    if (start) *start = static_cast<uint32_t>(fPosition);
    if (startRun) *startRun = static_cast<uint32_t>(fRunOffset);
    if (endRun) *endRun = static_cast<uint32_t>(fRunIndex);
}

ComposeContext* Context_BaseText::CreateChildContext(uint32_t) { return nullptr; }

// ----- first and last characters ------------------------------------------------------------------

namespace {

void DescribeChar(TQ_Globals* settings, uint32_t codePoint, uint16_t* mojikumiClass, TextRun* runCopy,
                  const TextRun& run) {
    if (mojikumiClass) {
        const bool vertical = (run.fFlags & (TextRun::kUpright | TextRun::kUprightRoman)) != 0;
        *mojikumiClass = TQ_CharUtils::GetMojikumiClass(settings, codePoint, vertical, run.fStyle, 0xFFFFFFFF);
    }
    if (runCopy) *runCopy = run;
}

}  // namespace

bool Context_BaseText::GetFirstCharInfo(uint16_t* mojikumiClass, uint32_t* codePoint, TextRun* runCopy,
                                        bool skipIgnorables) {
    if (mojikumiClass) *mojikumiClass = 0;
    if (codePoint) *codePoint = 0;
    if (TextCount() == 0 || fRuns.empty()) return true;
    int32_t i = 0;
    if (skipIgnorables) {
        while (i < TextCount() && TQ_CharUtils::IgnoreThisCharacter(fText[i])) ++i;
        if (i == TextCount()) return false;
    }
    if (codePoint) *codePoint = fText[i];
    size_t r = 0;
    for (int32_t left = i; r + 1 < fRuns.size() && left >= fRuns[r].fCharCount; ++r) left -= fRuns[r].fCharCount;
    DescribeChar(Settings(), fText[i], mojikumiClass, runCopy, fRuns[r]);
    return true;
}

bool Context_BaseText::GetLastCharInfo(uint16_t* mojikumiClass, uint32_t* codePoint, TextRun* runCopy,
                                       bool skipIgnorables) {
    if (mojikumiClass) *mojikumiClass = 0;
    if (codePoint) *codePoint = 0;
    if (TextCount() == 0 || fRuns.empty()) return true;
    int32_t i = TextCount() - 1;
    int32_t skipped = 0;
    if (skipIgnorables) {
        while (i > 0 && IsInvisible(fText[i])) {
            --i;
            ++skipped;
        }
        if (i == 0 && TQ_CharUtils::IgnoreThisCharacter(fText[0])) return false;
    }
    if (codePoint) *codePoint = fText[i];
    size_t r = fRuns.size() - 1;
    if (fComplexScript) {
        const int32_t found = FindRunIndex(i);
        r = found < 0 ? 0 : static_cast<size_t>(found);
    } else {
        for (int32_t left = skipped; r > 0 && left >= fRuns[r].fCharCount; --r) left -= fRuns[r].fCharCount;
    }
    if (mojikumiClass && (fRuns[r].fFlags & TextRun::kJidori) && fText.LastCodePoint() == 0x200C) {
        *mojikumiClass = 22;
        mojikumiClass = nullptr;
    }
    DescribeChar(Settings(), fText[i], mojikumiClass, runCopy, fRuns[r]);
    return true;
}

// ----- adorners -------------------------------------------------------------------------------

// The leaf owns every adorner handed to it: one it cannot attach (its run cannot be found or
// holds no characters) is deleted at once, since nobody else would.
void Context_BaseText::AttachAdorner(TextAdorner* adorner, int32_t runIndex) {
    if (!adorner) return;
    if (!fAdorners) fAdorners = std::make_unique<std::multimap<int32_t, TextAdorner*>>();
    if (runIndex < 0) runIndex = runIndex == INT32_MIN ? -1 : FindRunIndex(-runIndex);
    if (runIndex < 0 || runIndex >= static_cast<int32_t>(fRuns.size()) || fRuns[runIndex].fCharCount == 0) {
        delete adorner;
        return;
    }
    int32_t runStart = 0;
    for (int32_t r = 0; r < runIndex; ++r) runStart += fRuns[r].fCharCount;
    const int32_t n = fRuns[runIndex].fCharCount;
    adorner->SetAdornedText(runStart, n, fText);
    fAdorners->emplace(runIndex, adorner);  // after the adorners already kept under the run
}

void Context_BaseText::ApplyAdorners(TE::IWaxRun* waxRun, uint32_t lineStart, int32_t* runIndex, int32_t endRun) {
    if (!fAdorners || !runIndex) return;
    if (*runIndex >= endRun) {
        *runIndex -= 1;
        return;
    }
    // A wax run may begin inside its first text run (after an inline object, a cluster or a
    // raised glyph): the characters of that run before it are not in the wax run, and the next
    // runs' offsets count from where it begins.
    int32_t firstRunStart = 0;
    for (int32_t r = 0; r < *runIndex && r < static_cast<int32_t>(fRuns.size()); ++r)
        firstRunStart += fRuns[static_cast<size_t>(r)].fCharCount;
    int32_t offset = 0;
    for (int32_t r = *runIndex; r < endRun && r < static_cast<int32_t>(fRuns.size()); ++r) {
        auto [first, last] = fAdorners->equal_range(r);
        for (auto it = first; it != last; ++it)
            it->second->AdornWaxRun(waxRun, &fRuns[static_cast<size_t>(r)], lineStart, offset);
        offset += fRuns[static_cast<size_t>(r)].fCharCount;
        if (r == *runIndex) offset -= std::clamp(static_cast<int32_t>(lineStart) - firstRunStart, 0, offset);
    }
    *runIndex = endRun - 1;
}

void Context_BaseText::AdornWaxRun(TE::IWaxRun* waxRun) {
    ApplyAdorners(waxRun, static_cast<uint32_t>(fPosition), &fRunOffset, fRunIndex);
}

// ----- what later work of the leaf builds ---------------------------------------------------------
// Each of these answers that it is not built and declines, so that nothing looks composed.

