// The font-facing steps of a layout: characters to glyph ids with the repair of missing glyphs,
// substitution of one segment with its features, and advances turned into pen positions with
// tracking, kerning and the positioning features.
#include "shaping/TQGlyphLayout.h"

#include "TEInterfaces.h"
#include "composer/TQGlobals.h"
#include "shaping/TQCharUtils.h"
#include "shaping/TQGlyphLayoutRuns.h"

#include <unicode/uchar.h>

#include <algorithm>

using namespace tq_layout;

namespace {

// Characters become glyph ids, a segment's features substitute and merge those glyphs, and at last
// their advances become pen positions. SyncGlyphArrays fills fGlyphs with one record per code
// point and may leave this mark in y, which holds no position yet. AdjustRunBoundaries consumes
// the marks by editing fText or splitting runs, so it has to work while records and code points
// still match one to one. ShapeRun ends that match and keeps in fCharFlags which characters
// merged. PositionRun comes after it, since GetGlyphLocations overwrites both coordinates.
constexpr float kSymbolMark = -111.0f;

// The two marks count as Greek context because they can stand between a letter and a further
// accent. In U+0391 U+0313 U+0301 the character before U+0301 is U+0313, which lies in no Greek
// block. The block test does not tell capitals from small letters.
bool IsGreekContext(uint32_t c) {
    if (c == 0x0308 || c == 0x0313) return true;
    const int32_t block = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_BLOCK);
    return block == UBLOCK_GREEK || block == UBLOCK_GREEK_EXTENDED || block == UBLOCK_ANCIENT_GREEK_NUMBERS;
}

}  // namespace

// Maps the text group by group and repairs the glyphs the font lacks. The result is 2 if symbol
// marks are left for AdjustRunBoundaries, otherwise 1 if a Greek accent was replaced in fText,
// otherwise 0. With n below 1 or no runs it returns before touching the arrays, so fGlyphs keeps
// its old content. The arrays start at n records and shrink to the number really mapped.
int32_t TQ_GlyphLayout::SyncGlyphArrays(std::vector<TextRun>& runs, int32_t n, ErasureVector& erasures) {
    fKeepsMissingGlyphs = 0;
    if (n < 1 || runs.empty()) return 0;
    fGlyphs.assign(static_cast<size_t>(n), ShapedGlyph{});
    if (fRecordSpacing) fSpacing.assign(static_cast<size_t>(n), 0.0f);
    if (fUseGrid) fGridSpacing.assign(static_cast<size_t>(n), 0.0f);

    bool reconciled = false, greekMark = false;
    size_t written = 0;
    int64_t textIndex = 0;
    uint32_t lastMissing = 0;
    size_t r = 0;
    while (r < runs.size()) {
        const size_t groupFirst = r;
        TE::IDrawingStyle* style = runs[r].fStyle;
        const bool vertical = IsVerticalRun(runs[r], fJapanese);
        uint32_t groupCount = static_cast<uint32_t>(std::max(runs[r].fCharCount, 0));
        if (style && style->KeepsMissingGlyphs()) fKeepsMissingGlyphs = 1;
        ++r;
        // Neighbouring runs that shape alike are mapped in one call. The repair below works with
        // the first run's style for the whole group, so the special glyph has to agree as well.
        while (style && r < runs.size() && runs[r].fStyle && IsVerticalRun(runs[r], fJapanese) == vertical &&
               style->EqualsForShaping(runs[r].fStyle, vertical) &&
               style->GetSpecialGlyph() == runs[r].fStyle->GetSpecialGlyph()) {
            if (runs[r].fStyle->KeepsMissingGlyphs()) fKeepsMissingGlyphs = 1;
            groupCount += static_cast<uint32_t>(std::max(runs[r].fCharCount, 0));
            ++r;
        }
        groupCount = static_cast<uint32_t>(std::min<int64_t>(groupCount, fText.CodePointCount() - textIndex));
        // Both limits matter: run counts may add up to more than the text still holds, and more
        // than the n records allotted. Without them the font would write past the end of fGlyphs.
        groupCount = static_cast<uint32_t>(std::min<size_t>(groupCount, fGlyphs.size() - written));
        if (groupCount == 0) continue;
        TE::IFontInstance* instance = style ? style->GetFontInstance(vertical) : nullptr;
        TE::IFont* font = style ? style->GetFont() : nullptr;
        if (!instance || !font) {
            // A run without a font draws nothing: its characters keep glyph 0 at no width.
            written += groupCount;
            textIndex += groupCount;
            continue;
        }
        // The text index counts code points while the font instance takes an offset in UTF-16
        // units. After one supplementary character the index is 1 and the offset 2.
        const uint32_t unitOffset = static_cast<uint32_t>(fText.UnitOffset(textIndex));
        ShapedGlyph* group = fGlyphs.data() + written;
        const int32_t mapped = instance->MapCharsToGlyphs(fText, static_cast<int32_t>(unitOffset), group,
                                                          static_cast<int32_t>(groupCount));
        // The font mapped a different number of characters than the runs promised.
        // ReconcileSegmentation receives the count by pointer and may change it, and the minimum
        // afterwards keeps the repair loop within the records that were mapped.
        if (mapped > 0 && static_cast<uint32_t>(mapped) != groupCount) {
            ReconcileSegmentation(erasures, font, static_cast<int32_t>(textIndex),
                                  TextRunPosition{&runs, static_cast<int32_t>(groupFirst), 0}, &groupCount, unitOffset);
            groupCount = std::min<uint32_t>(groupCount, static_cast<uint32_t>(mapped));
            if (!reconciled) {
                // Marks of earlier groups are wiped and later groups set none, so after a
                // reconciliation the result can no longer be 2 and AdjustRunBoundaries finds
                // nothing to split.
                for (size_t g = 0; g < written; ++g)
                    if (fGlyphs[g].y == kSymbolMark) fGlyphs[g].y = 0.0f;
            }
            reconciled = true;
        }

        const uint32_t missing = font->GetMissingGlyph();
        const uint32_t space = style->GetSpaceGlyph();
        lastMissing = missing;
        std::vector<uint32_t> bytes;  // the group through the 8-bit encoding, made once when needed
        for (uint32_t k = 0; k < groupCount; ++k) {
            const int64_t at = textIndex + k;
            const uint32_t c = fText[at];
            ShapedGlyph& g = group[k];
            // A glyph the font has is kept, except for U+FFFD and U+001A: these go on even when
            // mapped, because the style's special glyph replaces them.
            if (g.glyph != missing && c != 0xFFFD && c != 0x001A) continue;
            if (IsSpaceLike(c)) {
                fHasSpecialSpaces = 1;
                // A hair space keeps the missing glyph on purpose. ApplySpecialCharWidths
                // recognises it by that glyph and takes off the missing glyph's width instead of
                // the space width.
                if (c != 0x200A) g.glyph = space;
            } else if (IsCombiningMark(c)) {
                const uint32_t before = at > 0 ? static_cast<uint32_t>(fText[at - 1]) : 0;
                if ((c == 0x0300 || c == 0x0301 || c == 0x0313 || c == 0x0342) && IsGreekContext(before)) {
                    // Greek capitals carry no accents: the mark goes.
                    fText.SetCodePoint(at, 0x200C);
                    // The record stays for now, so glyphs and characters still line up. ShapeRun
                    // looks for U+200C only when this flag or fHasSpecialSpaces is set, and
                    // removes the record there.
                    fHasZWNJ = 1;
                    greekMark = true;
                } else if (c == 0x0345) {
                    // An iota subscript the font lacks is shown as a full small iota, which most
                    // Greek fonts carry as a letter.
                    g.glyph = instance->GetGlyphForChar(0x03B9);
                }
            } else if (c == 0xFFFD || c == 0x001A) {
                g.glyph = style->GetSpecialGlyph();
            } else if (TQ_CharUtils::IsSymbolFontChar(c) && !reconciled) {
                // Only a mark is left here, with the glyph still missing. Once a reconciliation
                // has happened, symbol characters take the ordinary fallback branches below
                // instead.
                g.y = kSymbolMark;
            } else if (style->KeepsMissingGlyphs()) {
                // The missing glyph stays.
            } else {
                uint32_t replacement = c;
                // Only the glyph of the fallback is used and the replacement character is dropped,
                // so fText keeps what the caller wrote. AdjustRunBoundaries does the reverse and
                // writes the replacement into the text.
                const uint32_t found = TQ_CharUtils::FindFallbackChar(&replacement, missing, instance);
                if (found != 0xFFFFFFFF && found != missing) {
                    g.glyph = found;
                    continue;
                }
                const int32_t script = style->GetFontScript();
                // For these script values the 8-bit route is not tried and the missing glyph
                // stays.
                if (script == 1 || script == 2 || script == 25) continue;
                if (bytes.empty()) {
                    std::vector<uint8_t> encoded(groupCount);
                    for (uint32_t j = 0; j < groupCount; ++j) {
                        const uint32_t d = fText[textIndex + j];
                        // Each character gives exactly one byte, so bytes[k] belongs to character
                        // k. U+E041 becomes 0x41, U+0041 also 0x41, and U+00E9 becomes the filler
                        // 0x01.
                        encoded[j] = d >= 0xE001 && d <= 0xE07F ? static_cast<uint8_t>(d & 0xFF)
                                     : d < 0x80                  ? static_cast<uint8_t>(d)
                                                                 : uint8_t{0x01};
                    }
                    font->MapBytesToGlyphs(encoded.data(), static_cast<int32_t>(groupCount), vertical, bytes, 0);
                    // A short answer from the font is padded, so bytes[k] stays in range. It also
                    // leaves the vector filled, which makes the call happen once per group at
                    // most.
                    if (bytes.size() < groupCount) bytes.resize(groupCount, missing);
                }
                g.glyph = bytes[k];
            }
        }
        written += groupCount;
        textIndex += groupCount;
    }

    fGlyphs.resize(written);
    if (fRecordSpacing) fSpacing.resize(written, 0.0f);
    if (fUseGrid) fGridSpacing.resize(written, 0.0f);
    // The last record serves as the end of the text and not as a character to draw:
    // ApplySpecialCharWidths leaves it out of its loop and only shifts it. It takes the missing
    // glyph of the last group that had a font, or 0 if none had one.
    if (!fGlyphs.empty()) fGlyphs.back().glyph = lastMissing;

    bool marked = false;
    for (const ShapedGlyph& g : fGlyphs) marked = marked || g.y == kSymbolMark;
    return marked ? 2 : greekMark ? 1 : 0;
}

// Settles each marked character: a fallback in its own font rewrites the text, otherwise a symbol
// character moves to a run in a symbol-font clone of the style. It changes fText and runs but not
// the glyph ids in fGlyphs, which still come from the earlier mapping. Runs are reached by index
// throughout, because the insertions move the vector's storage.
void TQ_GlyphLayout::AdjustRunBoundaries(std::vector<TextRun>& runs) {
    int64_t textIndex = 0;
    for (size_t r = 0; r < runs.size(); ++r) {
        TE::IDrawingStyle* clone = nullptr;  // one symbol-font clone per run
        for (int32_t k = 0; k < runs[r].fCharCount; ++k) {
            const int64_t at = textIndex + k;
            if (static_cast<size_t>(at) >= fGlyphs.size() || fGlyphs[static_cast<size_t>(at)].y != kSymbolMark) continue;
            fGlyphs[static_cast<size_t>(at)].y = 0.0f;
            TE::IDrawingStyle* style = runs[r].fStyle;
            TE::IFont* font = style ? style->GetFont() : nullptr;
            if (!font) continue;
            const bool vertical = IsVerticalRun(runs[r], fJapanese);
            const uint32_t c = fText[at];
            uint32_t replacement = c;
            const uint32_t missing = font->GetMissingGlyph();
            const uint32_t found = TQ_CharUtils::FindFallbackChar(&replacement, missing, style->GetFontInstance(vertical));
            if (found != 0xFFFFFFFF && found != missing) {
                // A fallback in the run's own font needs no split; the new character stands in the
                // text with the same style.
                fText.SetCodePoint(at, replacement);
                continue;
            }
            if (!TQ_CharUtils::IsSymbolFontChar(c)) continue;
            if (!clone) {
                clone = style->Clone();
                if (!clone) break;
                clone->SwitchToSymbolFont();
            }
            TE::IFont* symbolFont = clone->GetFont();
            TE::IFontInstance* symbolInstance = clone->GetFontInstance(vertical);
            // The text changes only if the symbol font has the character and also offers a usable
            // fallback for it. The run is split in either case, even when the symbol font lacks
            // the character.
            if (symbolFont && symbolInstance && symbolInstance->GetGlyphForChar(c) != symbolFont->GetMissingGlyph()) {
                uint32_t symbolReplacement = c;
                const uint32_t alt =
                    TQ_CharUtils::FindFallbackChar(&symbolReplacement, symbolFont->GetMissingGlyph(), symbolInstance);
                if (alt != 0xFFFFFFFF && alt != symbolFont->GetMissingGlyph()) fText.SetCodePoint(at, symbolReplacement);
            }
            // The character gets a run of its own in the symbol font.
            if (runs[r].fCharCount == 1) {
                // A run of one character is restyled in place, since a split would leave an empty
                // run beside it.
                runs[r].SetStyle(clone);
                continue;
            }
            TextRun single = runs[r];
            single.SetStyle(clone);
            single.fCharCount = 1;
            CharacterCount(single) = 1;
            if (k == 0) {
                --runs[r].fCharCount;
                --CharacterCount(runs[r]);
                runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(r), single);
                r += 1;
                textIndex += 1;
            } else {
                TextRun rest = runs[r];
                rest.fCharCount = runs[r].fCharCount - k - 1;
                // The two counts may differ, and the surplus goes to the tail so the totals hold.
                // With counts 5 and 6 and the character at k = 2, the parts get 2 and 2, 1 and 1,
                // 2 and 3, which again add up to 5 and 6.
                CharacterCount(rest) = rest.fCharCount + (CharacterCount(runs[r]) - runs[r].fCharCount);
                runs[r].fCharCount = k;
                CharacterCount(runs[r]) = k;
                runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(r) + 1, single);
                runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(r) + 2, rest);
                r += 2;
                // In that example r now names the tail and textIndex has moved by 3, to the tail's
                // first character. A mark on the last character leaves a tail with a first count
                // of 0.
                textIndex += k + 1;
            }
            k = -1;  // go on with the rest of the run after the character
        }
        textIndex += std::max(runs[r].fCharCount, 0);
    }
}

// Shapes one segment in place and writes the new number of glyphs to count, which can shrink but
// not grow; records between the new and the old count are left over. The feature ranges count from
// the segment's start, while textStart finds its characters in fText. Every call that gets past
// the first check overwrites fCharFlags with one entry per character of this segment.
void TQ_GlyphLayout::ShapeRun(ShapedGlyph* first, int32_t* count, TE::IDrawingStyle* style, FeatureRangeList* features,
                              bool vertical, const uint32_t* script, const uint32_t* language, int32_t textStart) {
    if (!first || !count || *count <= 0 || !style || !features) return;
    const int32_t n = *count;
    fCharFlags.assign(static_cast<size_t>(n), 0);

    // The list is copied because joining features are added and ranges renumbered below, and the
    // caller's list must not see either.
    FeatureRangeList list = *features;
    TE::IFont* font = style->GetFont();
    static constexpr uint32_t kFina = FeatureRangeList::Tag("fina"), kInit = FeatureRangeList::Tag("init");
    static constexpr uint32_t kLiga = FeatureRangeList::Tag("liga"), kDeu = FeatureRangeList::Tag("DEU ");
    static constexpr uint32_t kDflt = FeatureRangeList::Tag("dflt");
    if (font && (font->SupportsFeature(&kFina, script, language) || font->SupportsFeature(&kInit, script, language)))
        ApplyArabicJoining(&list, textStart);

    std::vector<ShapedGlyph> work(first, first + n);
    TE::IFontInstance* instance = style->GetFontInstance(vertical);
    // If the font has no ligatures under German but the list asks for them, an instance that
    // prefers it is addressed with the default language. The tag has static storage, so the
    // pointer stays good.
    if (language && *language == kDeu && font && !font->SupportsFeature(&kLiga, script, language) &&
        list.Contains(kLiga) && instance && instance->PrefersDefaultLanguage())
        language = &kDflt;
    if (!list.IsEmpty() && instance) {
        instance->PositionGlyphs(work, list.Count(), list.Tags(), list.Values(), list.Ranges(), fCharFlags.data(), 1,
                                 script, language, nullptr);
    }
    // The segment has room for n records only, so glyphs beyond that are dropped rather than
    // written over the next segment.
    int32_t shaped = std::min<int32_t>(static_cast<int32_t>(work.size()), n);
    std::copy_n(work.begin(), shaped, first);

    if (font && font->IsLegacyFont()) {
        // The font forms its ligatures itself, over ranges in glyph indices.
        if (shaped != n) {
            // Entry i counts the characters before i that merged into a predecessor. With 5
            // characters and the one at 2 merged, it is 0 0 0 1 1 1, and the range 3 to 4 becomes
            // 2 to 3. The end looks one entry further, so a range ending on the merged character
            // ends on the glyph that absorbed it: 2 becomes 1.
            std::vector<int32_t> mergedBefore(static_cast<size_t>(n) + 1, 0);
            for (int32_t i = 0; i < n; ++i)
                mergedBefore[static_cast<size_t>(i) + 1] =
                    mergedBefore[static_cast<size_t>(i)] + ((fCharFlags[static_cast<size_t>(i)] & kMergedIntoPrevious) ? 1 : 0);
            auto clampIndex = [n](int64_t v) { return static_cast<size_t>(std::clamp<int64_t>(v, 0, n)); };
            for (int32_t e = 0; e < list.Count(); ++e) {
                const int64_t s = list.StartAt(e), end = list.EndAt(e);
                list.SetRange(e, s - mergedBefore[clampIndex(s)], end - mergedBefore[clampIndex(end + 1)]);
            }
        }
        // Going backwards keeps ranges that lie earlier in the segment correct, because a glyph
        // removed by a later one shifts only what follows it.
        for (int32_t e = list.Count() - 1; e >= 0; --e) {
            if (list.TagAt(e) != kLiga) continue;
            const int64_t s = std::clamp<int64_t>(list.StartAt(e), 0, shaped);
            const int64_t end = std::clamp<int64_t>(list.EndAt(e), s - 1, shaped - 1);
            int32_t length = static_cast<int32_t>(end - s + 1);
            if (length <= 0) continue;
            const int32_t before = length;
            font->ApplyFontLigatures(first + s, &length, false, fCharFlags.data() + s);
            length = std::clamp(length, 0, before);
            if (length < before) {
                // Closes the gap the ligatures left. With s = 1, 3 glyphs turned into 2 and 6 in
                // the segment, records 4 and 5 move to 3 and 4 and 5 remain.
                std::copy(first + s + before, first + shaped, first + s + length);
                shaped -= before - length;
            }
        }
    }

    if (fHasZWNJ || fHasSpecialSpaces) {
        const uint32_t missing = font ? font->GetMissingGlyph() : 0;
        const uint32_t space = style->GetSpaceGlyph();
        // The character index and the glyph index advance separately: a merged character has no
        // record of its own, so only the others move on to the next one.
        int32_t record = 0;
        for (int32_t c = 0; c < n && record < shaped; ++c) {
            if (fCharFlags[static_cast<size_t>(c)] & kMergedIntoPrevious) continue;
            const uint32_t ch = fText[textStart + c];
            if (ch == 0x200C) {
                std::copy(first + record + 1, first + shaped, first + record);
                --shaped;
                // The flag keeps characters and glyphs in step for anyone who counts them later,
                // now that this character has no record either.
                fCharFlags[static_cast<size_t>(c)] |= kMergedIntoPrevious;
                continue;
            }
            if (first[record].glyph == missing && ch != 0x200A && IsSpaceLike(ch)) first[record].glyph = space;
            ++record;
        }
    }
    *count = shaped;
}

// Places one segment at the pen, then lets SelectRunFeaturesAndTrack adjust it; that order matters
// because placing overwrites the coordinates. The font kerning flag passes to the next segment
// through previous, which an empty segment leaves alone. The two advance outputs are written only
// in the vertical branch, so callers must set them beforehand.
void TQ_GlyphLayout::PositionRun(ShapedGlyph* first, int32_t count, int32_t glyphIndex, int32_t textStart, bool isLast,
                                 TE::IDrawingStyle* style, bool vertical, PreviousRun& previous,
                                 uint8_t* advancesEqualOut, double* advanceOut, FeatureRangeList* features,
                                 double* penPair) {
    if (!style || !penPair) return;
    if (count <= 0 || !first) {
        TE::ICompositionStyle* composition = style->GetCompositionStyle();
        // An empty segment still moves the pen by its manual kerning, given as a fraction of the
        // em: 0.1 at an em of 12 moves it by 1.2.
        if (composition && !composition->IsAutoKerning())
            penPair[vertical ? 1 : 0] += composition->GetKerning() * style->GetEmSize(vertical);
        return;
    }
    bool fontKerning = false;
    // Tate-chu-yoko sets its characters side by side inside a vertical line, so it is placed along
    // x like horizontal text.
    if (vertical && !fInTateChuYoko) {
        GetGlyphLocations(first, count, style, penPair, 1);
        SelectRunFeaturesAndTrack(this, first, count, glyphIndex, textStart, isLast, style, true, &fontKerning,
                                  previous.lastGlyph, previous.style, previous.vertical, previous.fontKerning, features,
                                  penPair);
        TE::IFontInstance* horizontal = style->GetFontInstance(false);
        const double advance = horizontal ? horizontal->GetGlyphWidth(first[0].glyph) : 0.0;
        bool equal = horizontal != nullptr;
        // The widths are compared exactly, without a tolerance. If there is no horizontal
        // instance, the advance is 0 and the widths count as unequal.
        for (int32_t k = 1; equal && k < count; ++k) equal = horizontal->GetGlyphWidth(first[k].glyph) == advance;
        if (advanceOut) *advanceOut = advance;
        if (advancesEqualOut) *advancesEqualOut = equal ? 1 : 0;
    } else {
        GetGlyphLocations(first, count, style, penPair, 0);
        SelectRunFeaturesAndTrack(this, first, count, glyphIndex, textStart, isLast, style, false, &fontKerning,
                                  previous.lastGlyph, previous.style, previous.vertical, previous.fontKerning, features,
                                  penPair);
    }
    previous.fontKerning = fontKerning;
}

// The font leaves each advance in the coordinate along the line, and the loop replaces it with the
// running pen. Advances 5, 7 and 4 from a pen at 10 give positions 10, 15 and 22 and a pen at 26.
// Clearing the coordinate first means that without an instance the glyphs all sit at the pen.
void TQ_GlyphLayout::GetGlyphLocations(ShapedGlyph* first, int32_t count, TE::IDrawingStyle* style, double* penPair,
                                       int32_t mode) {
    if (!first || count <= 0 || !style || !penPair) return;
    TE::IFontInstance* instance = style->GetFontInstance(mode == 1);
    for (int32_t k = 0; k < count; ++k) {
        if (mode == 1) first[k].y = 0.0f;
        else first[k].x = 0.0f;
    }
    if (instance) instance->GetAdvances(first, count);
    if (mode == 1) {
        double pen = penPair[1];
        for (int32_t k = 0; k < count; ++k) {
            const double advance = first[k].GetY();
            first[k].SetX(penPair[0]);
            first[k].SetY(pen);
            pen += advance;
        }
        penPair[1] = pen;
    } else {
        double pen = penPair[0];
        for (int32_t k = 0; k < count; ++k) {
            const double advance = first[k].GetX();
            first[k].SetX(pen);
            first[k].SetY(penPair[1]);
            pen += advance;
        }
        penPair[0] = pen;
    }
}

// Applies the font's positioning features to glyphs that already have positions. The pen moves
// only if the font reports success. first must point into fGlyphs, because its distance from the
// start is used as the index into fSpacing.
void TQ_GlyphLayout::PositionWithFont(ShapedGlyph* first, int32_t count, TE::IDrawingStyle* style, double* penPair,
                                      bool vertical, FeatureRangeList* features, const uint32_t* script,
                                      const uint32_t* language) {
    if (!features || features->IsEmpty() || !first || count <= 0 || !style || !penPair) return;
    TE::IFontInstance* instance = style->GetFontInstance(vertical);
    if (!instance) return;
    auto along = [vertical](const ShapedGlyph& g) { return vertical ? g.GetY() : g.GetX(); };
    const double before = along(first[0]);
    std::vector<ShapedGlyph> work(first, first + count);
    // The feature ranges reach the font as they are: it reads every range as inclusive, so a
    // kerning range stored one past its run also covers the first glyph of the next run.
    double movement[2] = {penPair[0], penPair[1]};
    if (instance->PositionGlyphs(work, features->Count(), features->Tags(), features->Values(), features->Ranges(),
                                 nullptr, 6, script, language, movement)) {
        penPair[0] += movement[0];
        penPair[1] += movement[1];
    }
    std::copy_n(work.begin(), std::min<int32_t>(static_cast<int32_t>(work.size()), count), first);
    if (fJapanese) {
        // The font's offset of the segment's first glyph counts as spacing of that glyph.
        const double d = along(first[0]) - before;
        const size_t index = static_cast<size_t>(first - fGlyphs.data());
        if (d != 0.0 && index < fGlyphs.size()) {
            if (index < fSpacing.size()) fSpacing[index] = static_cast<float>(fSpacing[index] + d);
            if (vertical) first[0].SetY(first[0].GetY() - d);
            else first[0].SetX(first[0].GetX() - d);
        }
    }
}
