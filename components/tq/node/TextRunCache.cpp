#include "node/TextRunCache.h"

#include "TEComposeScanner.h"
#include "TEDrawingStyle.h"
#include "TEFont.h"
#include "TEJapaneseFacets.h"
#include "TEParagraphFacets.h"
#include "TERecomposeHelper.h"
#include "TEUTF16String.h"
#include "composer/TQGlobals.h"
#include "japanese/WidthFeatureScale.h"
#include "shaping/TQCharUtils.h"

#include "VXAssert.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace {

constexpr uint32_t kJapaneseComposer = 1;
constexpr uint32_t kCarriageReturn = 0x000D;
constexpr uint32_t kTab = 0x0009;
constexpr uint32_t kCalculatedText = 0x0004;
constexpr uint32_t kZeroWidthNoBreakSpace = 0xFEFF;

constexpr uint32_t Tag(char a, char b, char c, char d) {
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(c) << 8) |
           static_cast<uint32_t>(d);
}
constexpr uint32_t kHalfWidthsTag = Tag('h', 'w', 'i', 'd');
constexpr uint32_t kThirdWidthsTag = Tag('t', 'w', 'i', 'd');
constexpr uint32_t kQuarterWidthsTag = Tag('q', 'w', 'i', 'd');
constexpr uint32_t kDefaultLanguageTag = Tag('d', 'f', 'l', 't');

constexpr uint32_t kVerticalFlags = TextRun::kUpright | TextRun::kUprightRoman;

bool IsIgnorable(uint32_t c) { return TQ_CharUtils::IgnoreThisCharacter(c); }

// Combining marks and variation selectors stand the way the character before them stands.
bool TakesPreviousOrientation(uint32_t c) {
    const int8_t type = u_charType(static_cast<UChar32>(c));
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK ||
           u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_VARIATION_SELECTOR);
}

// Two runs read as one in a leaf: equal styles and the same orientation in vertical text.
bool MergesWith(const TextRun& last, const TextRun& piece) {
    if (!last.fStyle || !piece.fStyle || !last.fStyle->Equals(piece.fStyle)) return false;
    const bool lastVertical = (last.fFlags & kVerticalFlags) != 0;
    const bool pieceVertical = (piece.fFlags & kVerticalFlags) != 0;
    const bool lastRoman = (last.fFlags & TextRun::kUprightRoman) != 0;
    const bool pieceRoman = (piece.fFlags & TextRun::kUprightRoman) != 0;
    return lastVertical == pieceVertical && lastRoman == pieceRoman;
}

// The run of `runs` (from `index`, whose first character is at `position`) that holds paragraph
// position p, and p's offset in it; false beyond the runs.
bool Locate(const std::vector<TextRun>& runs, int32_t index, uint32_t position, uint32_t p, uint32_t* runIndex,
            uint32_t* offset) {
    uint32_t at = position;
    for (size_t i = static_cast<size_t>(std::max(index, 0)); i < runs.size(); ++i) {
        const uint32_t n = static_cast<uint32_t>(std::max(runs[i].fCharCount, 0));
        if (p < at + n) {
            *runIndex = static_cast<uint32_t>(i);
            *offset = p - at;
            return true;
        }
        at += n;
    }
    return false;
}

}  // namespace

TextRunCache::TextRunCache(TQ_Globals* settings) : fSettings(settings) { Reset(); }

TextRunCache::~TextRunCache() { Reset(); }

void TextRunCache::Init(TQ_Globals* settings, uint32_t start, uint32_t limit, uint32_t textEnd) {
    Reset();
    fSettings = settings;
    TE::IComposeHelperBase* helper = settings ? settings->ActiveHelper() : nullptr;
    fScanner = helper ? helper->GetComposeScanner() : nullptr;
    fCurrentStart = start;
    fChunkCStart = start;
    fLimit = limit;
    fTextEnd = textEnd;
    fVertical = settings && settings->fVertical ? 1 : 0;
    fJapanese = settings && settings->fComposerKind == kJapaneseComposer ? 1 : 0;
}

void TextRunCache::Reset() {
    fChunkA.reset();
    fChunkB.reset();
    if (fChunkC) {
        fChunkC->clear();
    } else {
        fChunkC = std::make_unique<Chunk>();
    }
    fCurrent = fChunkC.get();
    fCurrentStart = fChunkAStart = fChunkBStart = fChunkCStart = kNoChunk;
    fCurrentCount = fChunkACount = fChunkBCount = fChunkCCount = 0;
    fIterator = nullptr;
}

void TextRunCache::Clear() {
    Reset();
    fScanner = nullptr;
}

void TextRunCache::PushStyleFilter(ComposeStyleFilter* filter) {
    fStyleFilters.push_back(filter);
    Reset();
}

void TextRunCache::PushCharFilter(TextcharFilter* filter) {
    fCharFilters.push_back(filter);
    Reset();
}

ComposeStyleFilter* TextRunCache::PopStyleFilter() {
    Reset();
    if (!VX_ASSERT(!fStyleFilters.empty(), "TextRunCache::PopStyleFilter: no style filter to pop")) return nullptr;
    ComposeStyleFilter* filter = fStyleFilters.back();
    fStyleFilters.pop_back();
    return filter;
}

TextcharFilter* TextRunCache::PopCharFilter() {
    Reset();
    if (!VX_ASSERT(!fCharFilters.empty(), "TextRunCache::PopCharFilter: no character filter to pop")) return nullptr;
    TextcharFilter* filter = fCharFilters.back();
    fCharFilters.pop_back();
    return filter;
}

uint32_t TextRunCache::ApplyCharFilters(uint32_t position, uint32_t codePoint) {
    for (TextcharFilter* filter : fCharFilters) codePoint = filter->FilterChar(position, codePoint);
    return codePoint;
}

uint32_t TextRunCache::CharAt(uint32_t position, bool ignoreLimits) {
    if (!fScanner) return 0;
    fIterator = fScanner->GetTextIterator(static_cast<int32_t>(position));
    if (!fIterator || fIterator->AtEnd()) return 0;
    if (!ignoreLimits) {
        if (fLowerLimit != kNoLimit && position < fLowerLimit) return 0;
        if (fUpperLimit != kNoLimit && position >= fUpperLimit) return 0;
    }
    return ApplyCharFilters(position, fIterator->Current());
}

uint32_t TextRunCache::FindChar(uint32_t from, uint32_t end, uint32_t target) {
    if (!fScanner || from >= end) return end;
    TE::ITextIterator* it = fScanner->GetTextIterator(static_cast<int32_t>(from));
    uint32_t p = from;
    // A position counts UTF-16 units, so a character beyond the basic plane steps over two (its
    // low half, asked alone, is a lone surrogate, never the target).
    for (; p < end && it && !it->AtEnd(); it->Increment()) {
        const uint32_t c = it->Current();
        if (ApplyCharFilters(p, c) == target) return p;
        p += c > 0xFFFF ? 2 : 1;
    }
    // Past the chunk the text goes on in the next one.
    for (; p < end; ++p) {
        if (CharAt(p, true) == target) return p;
    }
    return end;
}

// Positions are compared as signed values, so that "before the first character" is a position and
// not a wrap to the end of the text.
uint32_t TextRunCache::PrevVisibleChar(uint32_t position, bool inclusive, bool skipIgnorables, uint32_t* skipped,
                                       bool ignoreLimits) {
    if (skipped) *skipped = 0;
    int64_t p = inclusive ? static_cast<int64_t>(position) : static_cast<int64_t>(position) - 1;
    if (p < 0) return 0;
    uint32_t c = CharAt(static_cast<uint32_t>(p), ignoreLimits);
    while (skipIgnorables && c != 0 && IsIgnorable(c)) {
        --p;
        if (skipped) ++*skipped;
        if (p < 0) return 0;
        c = CharAt(static_cast<uint32_t>(p), ignoreLimits);
    }
    return c;
}

uint32_t TextRunCache::NextVisibleChar(uint32_t position, bool inclusive, bool skipIgnorables, uint32_t* skipped,
                                       bool ignoreLimits) {
    if (skipped) *skipped = 0;
    int64_t p = inclusive ? static_cast<int64_t>(position) : static_cast<int64_t>(position) + 1;
    if (p > UINT32_MAX) return 0;
    uint32_t c = CharAt(static_cast<uint32_t>(p), ignoreLimits);
    while (skipIgnorables && c != 0 && IsIgnorable(c)) {
        ++p;
        if (skipped) ++*skipped;
        if (p > UINT32_MAX) return 0;
        c = CharAt(static_cast<uint32_t>(p), ignoreLimits);
    }
    return c;
}

void TextRunCache::MakeCurrent(Chunk* chunk, int64_t* start, int32_t* count) {
    fCurrent = chunk;
    *start = fCurrentStart;
    *count = fCurrentCount;
}

// The run holding the position, from the chunk that covers it (C, else B, else A), or from a
// chunk built for it. Where no run holds it the answer is the cache's run without text, whose
// null style callers read as the absence of text, and the offset is 0.
TextRun* TextRunCache::RunAt(uint32_t position, uint32_t* offsetInRun) {
    if (offsetInRun) *offsetInRun = 0;
    fNoText = TextRun();
    const int64_t p = position;
    if (Holds(fChunkCStart, fChunkCCount, position)) {
        fCurrent = fChunkC.get();
        fCurrentStart = fChunkCStart;
        fCurrentCount = fChunkCCount;
    } else if (p < fChunkCStart && fChunkB && Holds(fChunkBStart, fChunkBCount, position)) {
        fCurrent = fChunkB.get();
        fCurrentStart = fChunkBStart;
        fCurrentCount = fChunkBCount;
    } else if (p < fChunkCStart && fChunkA && Holds(fChunkAStart, fChunkACount, position)) {
        fCurrent = fChunkA.get();
        fCurrentStart = fChunkAStart;
        fCurrentCount = fChunkACount;
    } else {
        BuildRunAt(position);
    }
    int64_t remaining = p - fCurrentStart;
    if (remaining < 0) return &fNoText;
    for (TextRun& run : *fCurrent) {
        if (run.fCharCount > remaining) {
            if (offsetInRun) *offsetInRun = static_cast<uint32_t>(remaining);
            return &run;
        }
        remaining -= run.fCharCount;
    }
    return &fNoText;
}

// Fetches the host chunk at the position into the chunk array that SelectChunkArray makes current.
// The text's last character, asked for after the limit, comes with the style of the character
// before it. A chunk without a style or without characters builds no run.
void TextRunCache::BuildRunAt(uint32_t position) {
    fCurrentStart = position;
    fCurrentCount = 0;
    TE::IDrawingStyle* style = nullptr;
    int32_t count = 0;
    uint32_t flags = 0;
    if (fScanner) {
        if (position > fLimit && fTextEnd > 0 && position == fTextEnd - 1) {
            int32_t before = 0;
            fScanner->GetTextChunk(static_cast<int32_t>(position) - 1, &style, &before);
            count = 1;
            fIterator = fScanner->GetTextIterator(static_cast<int32_t>(position));
            flags |= TextRun::kLastCharBeyondLimit;
        } else {
            fIterator = fScanner->GetTextChunk(static_cast<int32_t>(position), &style, &count);
        }
    }
    fCurrentCount = std::max(count, 0);
    SelectChunkArray(position);
    if (!style || count < 1) return;
    if (!fCurrent->empty() && style->Equals(fCurrent->back().fStyle)) return;

    for (ComposeStyleFilter* filter : fStyleFilters) style = filter->FilterStyle(style);
    TextRun run(style);
    run.fCharCount = count;
    if (fLowerLimit == fCurrentStart) flags |= TextRun::kStartsAtLowerLimit;
    run.fFlags |= flags;
    for (ComposeStyleFilter* filter : fStyleFilters) filter->FilterRunFlags(&run);
    fCurrent->push_back(run);
    if (fJapanese) PostProcessRun(*fCurrent, static_cast<int32_t>(fCurrent->size()) - 1, position, count);
}

// Keeps the three chunk arrays in position order and recycles the one farthest from the position;
// the array made current takes the chunk being built (currentStart, currentCount).
void TextRunCache::SelectChunkArray(uint32_t position) {
    const int64_t p = position;
    if (p >= fChunkCStart) {
        if (fChunkCStart == kNoChunk || p >= fChunkCStart + fChunkCCount) {
            fChunkA = std::move(fChunkB);
            fChunkAStart = fChunkBStart;
            fChunkACount = fChunkBCount;
            fChunkBStart = kNoChunk;
            fChunkBCount = 0;
            if (!fChunkC->empty()) {
                fChunkB = std::move(fChunkC);
                fChunkBStart = fChunkCStart;
                fChunkBCount = fChunkCCount;
                fChunkC = std::make_unique<Chunk>();
            }
        }
        MakeCurrent(fChunkC.get(), &fChunkCStart, &fChunkCCount);
        return;
    }
    if (!fChunkB) {
        fChunkB = std::make_unique<Chunk>();
        MakeCurrent(fChunkB.get(), &fChunkBStart, &fChunkBCount);
        return;
    }
    if (p >= fChunkBStart) {
        if (p >= fChunkBStart + fChunkBCount) {
            fChunkA = std::move(fChunkB);
            fChunkAStart = fChunkBStart;
            fChunkACount = fChunkBCount;
            fChunkB = std::make_unique<Chunk>();
        }
        MakeCurrent(fChunkB.get(), &fChunkBStart, &fChunkBCount);
        return;
    }
    if (fChunkA && p >= fChunkAStart) {
        if (p >= fChunkAStart + fChunkACount) fChunkA = std::make_unique<Chunk>();
    } else if (fChunkA) {
        fChunkC = std::move(fChunkB);
        fChunkCStart = fChunkBStart;
        fChunkCCount = fChunkBCount;
        fChunkB = std::move(fChunkA);
        fChunkBStart = fChunkAStart;
        fChunkBCount = fChunkACount;
        fChunkA = std::make_unique<Chunk>();
    } else {
        fChunkA = std::make_unique<Chunk>();
    }
    MakeCurrent(fChunkA.get(), &fChunkAStart, &fChunkACount);
}

// Appends the characters of the chunk at the position and the pieces of its runs that cover them.
// Without character filters the characters come in one bulk append.
int32_t TextRunCache::FetchText(uint32_t position, TE::UTF16String* text, std::vector<TextRun>* runs, int32_t count) {
    if (count < 1 || !fScanner) return 0;
    // The chunk holding the position becomes current (RunAt builds it when it is not cached).
    // Where it holds no text nothing is built a second time.
    if (!Holds(fCurrentStart, fCurrentCount, position)) RunAt(position, nullptr);
    if (!Holds(fCurrentStart, fCurrentCount, position)) return 0;
    const uint32_t offset = static_cast<uint32_t>(position - fCurrentStart);
    const int32_t n = std::min(fCurrentCount - static_cast<int32_t>(offset), count);
    fIterator = fScanner->GetTextIterator(static_cast<int32_t>(position));
    // A chunk that builds no run adds no characters.
    if (n < 1 || fCurrent->empty() || !fIterator) return 0;

    if (!fCharFilters.empty()) {
        for (int32_t i = 0; i < n; ++i) {
            text->AppendCodePoint(ApplyCharFilters(position + static_cast<uint32_t>(i), fIterator->Current()));
            fIterator->Increment();
        }
    } else {
        fIterator->AppendTo(*text, static_cast<uint32_t>(n));
    }

    if (offset == 0 && n == fCurrentCount) {
        runs->insert(runs->end(), fCurrent->begin(), fCurrent->end());
        return n;
    }
    int32_t remaining = n;
    int32_t skip = static_cast<int32_t>(offset);
    for (const TextRun& run : *fCurrent) {
        if (remaining <= 0) break;
        if (run.fCharCount <= skip) {
            skip -= run.fCharCount;
            continue;
        }
        const int32_t m = std::min(run.fCharCount - skip, remaining);
        skip = 0;
        if (!runs->empty() && MergesWith(runs->back(), run)) {
            runs->back().fCharCount += m;
        } else {
            runs->push_back(run);
            runs->back().fCharCount = m;
        }
        remaining -= m;
    }
    return n;
}

// --- Japanese post-processing ---------------------------------------------------------------------

void TextRunCache::PostProcessRun(std::vector<TextRun>& runs, int32_t index, uint32_t position, int32_t count) {
    if (index < 0 || static_cast<size_t>(index) >= runs.size() || !runs[index].fStyle) return;
    if (runs[index].fFlags & TextRun::kLastCharBeyondLimit) {
        if (fVertical) SetVerticalOrientation(runs, index, position, count);
        return;
    }
    TE::IWarichuStyle* warichuFacet = runs[index].fStyle->GetWarichuStyle();
    const bool warichu = warichuFacet && warichuFacet->IsWarichu();
    if (warichu) runs[index].fFlags |= TextRun::kWarichu;
    runs[index].MarkJidori();
    const bool ruby = runs[index].MarkRuby();

    if (fVertical) {
        if (!ruby && !warichu) {
            if (runs[index].MarkTateChuYoko()) {
                uint32_t at = position;
                for (size_t i = static_cast<size_t>(index); i < runs.size() && at < position + count; ++i) {
                    const uint32_t n = static_cast<uint32_t>(std::max(runs[i].fCharCount, 0));
                    if (runs[i].fFlags & TextRun::kTateChuYoko) {
                        i += static_cast<size_t>(SplitTateChuYokoAtTabs(runs, static_cast<int32_t>(i), at, 0));
                    }
                    at += n;
                }
            } else {
                AutoTateChuYoko(runs, index, position, count);
            }
        }
        SetVerticalOrientation(runs, index, position, count);
    }
    ApplyWidthFeatures(runs, index, position, count);

    // A CR inside warichu text ends the warichu: the text from it on is set as ordinary text.
    if (warichu && count > 1) {
        const uint32_t end = position + static_cast<uint32_t>(count);
        const uint32_t p = FindChar(position, end, kCarriageReturn);
        uint32_t r = 0;
        uint32_t offset = 0;
        if (p < end && Locate(runs, index, position, p, &r, &offset) && (runs[r].fFlags & TextRun::kWarichu)) {
            if (offset > 0) {
                TextRun::SplitAt(runs, static_cast<int32_t>(r), offset);
                ++r;
            }
            TE::IDrawingStyle* clone = runs[r].fStyle->Clone();
            if (clone) {
                if (TE::IWarichuStyle* facet = clone->GetWarichuStyle()) facet->GetWarichuValue(false);
                runs[r].SetStyle(clone);
            }
            runs[r].fFlags &= ~TextRun::kWarichu;
        }
    }
}

// Splits every stretch of tabs out of the tate-chu-yoko run `index` (first character at
// `position`): tabs are not set horizontally. Answers the runs added.
int32_t TextRunCache::SplitTateChuYokoAtTabs(std::vector<TextRun>& runs, int32_t index, uint32_t position, int32_t) {
    if (index < 0 || static_cast<size_t>(index) >= runs.size()) return 0;
    int32_t added = 0;
    size_t r = static_cast<size_t>(index);
    uint32_t at = position;  // first character of run r
    const uint32_t end = position + static_cast<uint32_t>(std::max(runs[r].fCharCount, 0));
    uint32_t p = at;
    while (p < end) {
        if (CharAt(p, true) != kTab) {
            ++p;
            continue;
        }
        uint32_t q = p;
        while (q < end && CharAt(q, true) == kTab) ++q;
        if (p > at) {
            TextRun::SplitAt(runs, static_cast<int32_t>(r), p - at);
            ++r;
            ++added;
            at = p;
        }
        if (q < end) {
            TextRun::SplitAt(runs, static_cast<int32_t>(r), q - at);
            ++added;
        }
        runs[r].fFlags &= ~TextRun::kTateChuYoko;
        if (q < end) ++r;
        at = q;
        p = q;
    }
    return added;
}

// Sets short groups of half-width characters (digits, or any with the settings' switch) upright
// and horizontal in vertical text. A group may begin before the chunk: those characters count
// towards its length but are not marked, as they lie in an earlier chunk.
bool TextRunCache::AutoTateChuYoko(std::vector<TextRun>& runs, int32_t index, uint32_t position, int32_t count) {
    if (!fSettings || !fScanner) return false;
    const int32_t limit = fSettings->fVerticalValue1;
    if (limit < 1) return false;
    const bool anyCharacters = fSettings->fVerticalOption2 != 0;

    struct Group {
        int32_t weight = 0;      // sum of the weights, ignorables weighing 1
        int32_t ignorables = 0;
        bool visible = false;    // holds a character that is not ignorable
        bool notDigit = false;
        int32_t Length() const { return weight - ignorables; }
    };
    auto accept = [&](uint32_t p, uint32_t c, TE::IDrawingStyle* style, uint32_t* weight, bool* notDigit) {
        return TQ_CharUtils::IsHalfWidthRunChar(fSettings, p, c, style, weight, notDigit);
    };

    // Before the chunk, back to position 1 at the farthest.
    Group group;
    int32_t trailingIgnorables = 0;  // at the far end, dropped afterwards
    for (int64_t p = static_cast<int64_t>(position) - 1; p >= 1; --p) {
        if (group.Length() > limit) break;
        const uint32_t c = CharAt(static_cast<uint32_t>(p), true);
        if (c == 0) break;
        if (IsIgnorable(c)) {
            group.weight += 1;
            group.ignorables += 1;
            ++trailingIgnorables;
            continue;
        }
        uint32_t weight = 1;
        bool notDigit = false;
        if (!accept(static_cast<uint32_t>(p), c, fScanner->GetRunDrawingStyle(static_cast<int32_t>(p), 0), &weight,
                    &notDigit)) {
            break;
        }
        group.weight += static_cast<int32_t>(weight);
        group.visible = true;
        group.notDigit = group.notDigit || notDigit;
        trailingIgnorables = 0;
    }
    group.weight -= trailingIgnorables;
    group.ignorables -= trailingIgnorables;

    bool made = false;
    const uint32_t end = position + static_cast<uint32_t>(std::max(count, 0));
    uint32_t groupStart = position;  // first character of the group inside the chunk
    uint32_t p = position;
    auto finish = [&](uint32_t groupEnd, int32_t endIgnorables) {
        group.weight -= endIgnorables;
        group.ignorables -= endIgnorables;
        groupEnd -= static_cast<uint32_t>(endIgnorables);
        const bool ok = group.weight > 0 && group.Length() <= limit && group.visible &&
                        (anyCharacters || !group.notDigit) && groupEnd > groupStart;
        if (ok) {
            uint32_t r = 0;
            uint32_t offset = 0;
            if (Locate(runs, index, position, groupStart, &r, &offset)) {
                uint32_t remainingInRun = 0;
                TextRun::SplitRange(runs, static_cast<int32_t>(groupEnd - groupStart), &offset, &r, &remainingInRun);
                made = true;
            }
        }
        group = Group();
    };
    bool skipping = false;  // the rest of a group that grew too long
    while (p < end) {
        uint32_t r = 0;
        uint32_t offset = 0;
        if (!Locate(runs, index, position, p, &r, &offset)) break;
        if (runs[r].fFlags & TextRun::kTateChuYoko) {
            // A run already set tate-chu-yoko ends the group and is passed over whole.
            if (group.weight > 0) finish(p, trailingIgnorables);
            group = Group();
            trailingIgnorables = 0;
            skipping = false;
            p += static_cast<uint32_t>(runs[r].fCharCount) - offset;
            groupStart = p;
            continue;
        }
        const uint32_t c = CharAt(p, true);
        uint32_t weight = 1;
        bool notDigit = false;
        // U+0004 weighs the length of its calculated text, and counts as an ignorable too.
        const bool calculated = c == kCalculatedText && accept(p, c, runs[r].fStyle, &weight, &notDigit);
        const bool ignorable = IsIgnorable(c) || calculated;
        const bool accepted = ignorable || (c != 0 && accept(p, c, runs[r].fStyle, &weight, &notDigit));
        if (!accepted) {
            if (group.weight > 0) finish(p, trailingIgnorables);
            group = Group();
            trailingIgnorables = 0;
            skipping = false;
            groupStart = ++p;
            continue;
        }
        if (skipping || (group.weight == 0 && ignorable)) {
            // Ignorables between groups are stepped over, and so is the rest of a long group.
            groupStart = ++p;
            continue;
        }
        if (group.Length() > limit) {
            group = Group();
            trailingIgnorables = 0;
            skipping = true;
            groupStart = ++p;
            continue;
        }
        group.weight += static_cast<int32_t>(weight);
        if (ignorable) {
            group.ignorables += 1;
            ++trailingIgnorables;
        } else {
            group.visible = true;
            group.notDigit = group.notDigit || notDigit;
            trailingIgnorables = 0;
        }
        ++p;
    }
    if (group.weight > 0) finish(p, trailingIgnorables);
    return made;
}

// Orientation in vertical text: full-width characters stand upright (0x08), and with the style's
// upright-roman switch so do the other non-CJK characters (0x40). A run splits where the values
// change.
void TextRunCache::SetVerticalOrientation(std::vector<TextRun>& runs, int32_t index, uint32_t position,
                                          int32_t count) {
    struct Orientation {
        bool upright = false;
        bool roman = false;
        bool operator!=(const Orientation& o) const { return upright != o.upright || roman != o.roman; }
    };
    const uint32_t end = position + static_cast<uint32_t>(std::max(count, 0));
    uint32_t at = position;
    for (size_t i = static_cast<size_t>(std::max(index, 0)); i < runs.size() && at < end; ++i) {
        TextRun& run = runs[i];
        const uint32_t n = static_cast<uint32_t>(std::max(run.fCharCount, 0));
        if ((run.fFlags & TextRun::kTateChuYoko) || !run.fStyle || n == 0) {
            at += n;
            continue;
        }
        TE::IDrawingStyle* style = run.fStyle;
        const int32_t fontScript = style->GetFontScript();
        TE::IVerticalRelatedStyle* vertical = style->GetVerticalRelatedStyle();
        const bool romanSwitch = vertical && vertical->IsUprightRun();
        const bool noFullWidthForms = !(fSettings && fSettings->UseFullWidthForms(style));
        auto classify = [&](uint32_t c) {
            Orientation o;
            o.upright = TQ_CharUtils::IsFullWidth(c, fontScript, false, noFullWidthForms);
            o.roman = romanSwitch && !TQ_CharUtils::IsSpaceOrCJK(c) && !IsIgnorable(c);
            return o;
        };
        // The values of the character at p: a combining mark takes those of the character before
        // it, and U+FEFF before U+0004 the opposite of the U+0004's.
        auto valuesAt = [&](uint32_t p) {
            uint32_t c = CharAt(p, true);
            if (c == kZeroWidthNoBreakSpace && CharAt(p + 1, true) == kCalculatedText) {
                const Orientation next = classify(kCalculatedText);
                Orientation o;
                o.upright = !next.upright;
                o.roman = !next.roman;
                return o;
            }
            while (p > 0 && TakesPreviousOrientation(c)) c = CharAt(--p, true);
            return classify(c);
        };
        const Orientation first = valuesAt(at);
        uint32_t k = 1;
        for (; k < n; ++k) {
            const uint32_t p = at + k;
            const Orientation o = TakesPreviousOrientation(CharAt(p, true)) ? first : valuesAt(p);
            if (o != first) break;
        }
        if (k < n) TextRun::SplitAt(runs, static_cast<int32_t>(i), k);
        TextRun& part = runs[i];
        part.fFlags = (part.fFlags & ~kVerticalFlags) | (first.upright ? TextRun::kUpright : 0u) |
                      (first.roman ? TextRun::kUprightRoman : 0u);
        if (!first.upright && !first.roman && fSettings && fSettings->fTextOption5 &&
            part.fStyle->GetHorizontalScale() != part.fStyle->GetVerticalScale()) {
            part.CloneStyleSwapped();
        }
        at += k;
    }
}

// Synthetic width features: where the style asks for half, third or quarter widths that the font
// cannot give, each character that has such widths becomes a run of its own, scaled to them.
void TextRunCache::ApplyWidthFeatures(std::vector<TextRun>& runs, int32_t index, uint32_t position, int32_t count) {
    const uint32_t end = position + static_cast<uint32_t>(std::max(count, 0));
    uint32_t at = position;
    for (size_t i = static_cast<size_t>(std::max(index, 0)); i < runs.size() && at < end; ++i) {
        const uint32_t n = static_cast<uint32_t>(std::max(runs[i].fCharCount, 0));
        TE::IDrawingStyle* style = runs[i].fStyle;
        TE::ICompositionStyle* composition = style ? style->GetCompositionStyle() : nullptr;
        if (!composition || n == 0) {
            at += n;
            continue;
        }
        TE::IFont* font = style->GetFont();
        auto missing = [&](uint32_t tag) {
            return composition->HasFeature(tag) && !(font && font->SupportsFeature(&tag, nullptr, &kDefaultLanguageTag));
        };
        const bool half = missing(kHalfWidthsTag);
        const bool third = !half && missing(kThirdWidthsTag);
        const bool quarter = !half && !third && missing(kQuarterWidthsTag);
        if (!half && !third && !quarter) {
            at += n;
            continue;
        }
        const uint32_t tag = half ? kHalfWidthsTag : third ? kThirdWidthsTag : kQuarterWidthsTag;
        // Walk the run's characters; each one with such widths is split out and scaled. `last` is
        // the piece that holds the run's remaining characters, from pieceStart.
        size_t last = i;
        uint32_t pieceStart = at;
        const uint32_t runEnd = at + n;
        for (uint32_t p = at; p < runEnd; ++p) {
            const uint32_t c = CharAt(p, true);
            if (!TQ_CharUtils::IsTateChuYokoChar(c)) continue;
            if (p > pieceStart) {
                TextRun::SplitAt(runs, static_cast<int32_t>(last), p - pieceStart);
                ++last;
                pieceStart = p;
            }
            const bool more = p + 1 < runEnd;
            if (more) TextRun::SplitAt(runs, static_cast<int32_t>(last), 1);
            TextRun& single = runs[last];
            if (TE::IDrawingStyle* clone = single.fStyle->Clone()) {
                const double scale = GetWidthFeatureScale(c, clone, tag);
                clone->SetHorizontalScale(scale * clone->GetHorizontalScale());
                single.SetStyle(clone);
            }
            if (more) {
                ++last;
                pieceStart = p + 1;
            }
        }
        i = last;
        at = runEnd;
    }
}
