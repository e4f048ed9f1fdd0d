// One layout of the shaping engine: items, script and level pieces shaped by HarfBuzz, special
// characters, kerning, visual order, tabs, justification and alignment, and the results.
//
// Positions are worked out in reading coordinates first (distance from the line's start in the
// paragraph's direction) and turned into left-to-right pen positions at the end, so that
// alignment and tabs read the same in both directions.

#include "shaping/QeltoEngine.h"

#include "NQMemory.h"
#include "fonts/FontLibrary.h"

#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cmath>

namespace host::shaping {
namespace {

// Turns the engine's stored text, runs and settings into positioned glyphs. Run gives characters
// their runs, then classifies them, builds items, the shaping text and segments, shapes the
// segments, groups them into fields between tabs and emits the results; each step reads tables the
// earlier ones filled, so the order is fixed. Glyph records live in the segments and fields only
// point at them, so no segment or glyph list may grow once fields exist. Tab placement and
// justification change advances in place, and Emit copies the outcome into the engine.
constexpr double kTolerance = 0.000488;

bool IsFinitePositive(float v) { return std::isfinite(v) && v > 0.0f; }

uint32_t JoiningClassOf(uint32_t c) {
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_JOINING_TYPE)) {
        case U_JT_RIGHT_JOINING: return kJoiningRight;
        case U_JT_DUAL_JOINING: return kJoiningDual;
        case U_JT_JOIN_CAUSING: return kJoiningCausing;
        case U_JT_TRANSPARENT: return kJoiningTransparent;
        case U_JT_LEFT_JOINING: return kJoiningLeft;
        default: return kJoiningNone;
    }
}

// Scripts whose letters join: letter spacing would tear their words apart.
bool IsCursiveScript(UScriptCode script) {
    return script == USCRIPT_ARABIC || script == USCRIPT_SYRIAC || script == USCRIPT_MONGOLIAN ||
           script == USCRIPT_NKO || script == USCRIPT_MANDAIC;
}

// The host's language codes (the low byte of its language ids) as BCP 47 tags.
hb_language_t LanguageOf(uint16_t code) {
    const char* tag = nullptr;
    switch (code) {
        case 1: tag = "ar"; break;
        case 2: tag = "en"; break;
        case 4: tag = "de"; break;
        case 10: tag = "he"; break;
        case 13: tag = "hu"; break;
        case 16: tag = "fa"; break;
        case 20: tag = "ja"; break;
        case 35: tag = "yi"; break;
        case 41: tag = "tr"; break;
        case 45: tag = "az"; break;
        // A code outside the list leaves the language unset, and HarfBuzz then fills in its
        // default when Shape has it guess the missing properties.
        default: return HB_LANGUAGE_INVALID;
    }
    return hb_language_from_string(tag, -1);
}

// Client tags hold the first character in the lowest byte, HarfBuzz's in the highest.
hb_tag_t HarfBuzzTag(uint32_t clientTag) {
    // The four bytes are reversed: "kern" held by the client as 0x6E72656B becomes 0x6B65726E.
    return ((clientTag & 0xFFu) << 24) | ((clientTag & 0xFF00u) << 8) | ((clientTag >> 8) & 0xFF00u) |
           (clientTag >> 24);
}

}  // namespace

class QeltoEngine::Pass {
public:
    Pass(QeltoEngine& engine, bool line) : e(engine), fLine(line), n(static_cast<uint32_t>(engine.fText.size())) {}
    // Frees only the sub-fonts BuildItems made for design vectors. Other items borrow the face's
    // own font, which the item's shared pointer keeps alive. Item has no destructor of its own, so
    // moving items while the vector grows frees nothing.
    ~Pass() {
        for (Item& item : fItems)
            if (item.ownFont) hb_font_destroy(item.font);
        if (fBuffer) hb_buffer_destroy(fBuffer);
    }
    uint32_t Run();

private:
    // Adjacent runs that may be shaped together. The font, size, language and features are those
    // of its first run, while each character still keeps its own run's style handle for client
    // calls and output.
    struct Item {
        const void* handle = nullptr;
        std::shared_ptr<fonts::FontFace> face;
        QeltoFontHandle fontHandle = nullptr;
        hb_font_t* font = nullptr;
        bool ownFont = false;
        double sx = 0.0, sy = 0.0;  // points per font unit
        double em = 0.0;
        bool fontMatch = false;
        hb_language_t language = HB_LANGUAGE_INVALID;
        std::vector<hb_feature_t> features;
        uint32_t spaceGlyph = kQeltoNoGlyph;
    };
    struct Glyph {
        uint32_t id = kQeltoNoGlyph;
        double advance = 0.0;
        double xOffset = 0.0;
        double yOffset = 0.0;
        double justified = 0.0;  // added by justification after the glyph
        uint32_t cluster = 0;    // text index of the cluster's first character
    };
    // A piece HarfBuzz can shape in one call: one item, one level and one script. A tab is a
    // segment of its own with exactly one glyph, which PlaceTabs and Emit fetch with front().
    struct Segment {
        uint32_t first = 0, last = 0;  // text indices, inclusive
        uint32_t item = 0;
        uint8_t level = 0;
        bool tab = false;
        std::vector<Glyph> glyphs;  // visual order
    };
    // A tab and the content after it up to the next tab. The glyph pointers reach into the
    // segments' vectors, so a changed advance is seen through both.
    struct Field {
        int32_t tab = -1;               // its tab segment, -1 for the line's first field
        std::vector<uint32_t> segments; // content, visual order
        std::vector<Glyph*> glyphs;     // content glyphs, visual order
        double start = 0.0;             // reading start of its content
        double width = 0.0;             // content width
        double tabWidth = 0.0;
    };

    void Classify();
    void BuildItems();
    void BuildShapingText();
    void BuildSegments();
    void Shape(Segment& segment);
    void Kern(Segment& segment);
    void BuildFields();
    void PlaceTabs();
    double FieldWidth(const Field& f) const;
    void Justify(double available, double natural);
    void Emit();

    // A line is read in the paragraph's direction; a measure always from left to right.
    bool ReadsRightToLeft() const { return fLine && fParagraphLevel != 0; }
    // Valid only for characters a run covers; for -1 the cast would give an index far outside the
    // runs. Segments skip uncovered characters, so a glyph's cluster can be passed here.
    const void* HandleOf(uint32_t textIndex) const { return e.fRuns[static_cast<uint32_t>(fRunOf[textIndex])].handle; }

    QeltoEngine& e;
    bool fLine;
    uint32_t n;
    uint8_t fParagraphLevel = 0;
    std::vector<int32_t> fRunOf;  // per code point, its run (-1: not laid out)
    std::vector<uint32_t> fItemOfRun;
    std::vector<Item> fItems;
    std::vector<uint8_t> fLevel;
    std::vector<uint32_t> fClass;
    std::vector<uint32_t> fSpecialGlyph;
    std::vector<float> fSpecialWidth;
    std::vector<bool> fOverridden;  // special characters whose glyph the client gave
    std::vector<uint32_t> fShapingText;  // context before, the text (replacements inserted), context after
    std::vector<int32_t> fShapingToText; // -1 for context
    std::vector<uint32_t> fTextStart;    // per code point, its first index in fShapingText
    std::vector<uint32_t> fTextLength;
    std::vector<UScriptCode> fScript;
    std::vector<Segment> fSegments;
    std::vector<Field> fFields;
    hb_buffer_t* fBuffer = nullptr;
    uint32_t fLastContent = 0;  // text index after which only trailing spaces follow
    bool fHasContent = false;
    double fGlyphScale = 1.0;
    uint32_t fGrade = 0;
};

// Returns the number of characters covered by runs, or 0 when there is no client or nothing is
// covered. The old results are cleared first, so they do not survive an early return.
uint32_t QeltoEngine::Layout(bool line) {
    ClearResults();
    Pass pass(*this, line);
    return pass.Run();
}

uint32_t QeltoEngine::Pass::Run() {
    fParagraphLevel = e.fRightToLeft;
    fRunOf.assign(n, -1);
    uint32_t laidOut = 0;
    for (std::size_t r = 0; r < e.fRuns.size(); ++r) {
        const QeltoEngine::InputRun& run = e.fRuns[r];
        if (run.first >= n) continue;
        // Clipping the count rather than the sum avoids overflow: with 10 characters, a run from 8
        // with count 5 ends at 8 + min(5, 2) = 10.
        const uint32_t end = run.first + std::min(run.count, n - run.first);
        for (uint32_t i = run.first; i < end; ++i) {
            // Where runs overlap, the earlier one keeps the character, and it is counted once.
            if (fRunOf[i] >= 0) continue;
            fRunOf[i] = static_cast<int32_t>(r);
            ++laidOut;
        }
    }
    // Set before the early return, so that a layout with nothing to shape still hands out a map
    // set up for n characters.
    e.fMap->SetGlyphClusters(n, nullptr, 0);
    if (e.fClient == nullptr || laidOut == 0) return 0;

    fLevel.resize(n);
    for (uint32_t i = 0; i < n; ++i) fLevel[i] = e.fLevels[i] == 0xFF ? fParagraphLevel : e.fLevels[i];
    fBuffer = hb_buffer_create();
    Classify();
    BuildItems();
    BuildShapingText();
    BuildSegments();
    // Shaping fills the glyph vectors, so it has to finish before BuildFields takes pointers into
    // them.
    for (Segment& s : fSegments) Shape(s);
    BuildFields();
    Emit();
    return laidOut;
}

void QeltoEngine::Pass::Classify() {
    fClass.assign(n, kQeltoCharOrdinary);
    fSpecialGlyph.assign(n, kQeltoNoGlyph);
    fSpecialWidth.assign(n, 0.0f);
    fOverridden.assign(n, false);
    for (uint32_t i = 0; i < n; ++i) {
        if (fRunOf[i] < 0) continue;
        uint32_t glyph = kQeltoNoGlyph;
        float width = 0.0f;
        fClass[i] = e.fClient->ClassifySpecialChar(HandleOf(i), e.fText[i], &glyph, &width);
        fSpecialGlyph[i] = glyph;
        // A width that is not finite would spread through the pen to the glyphs after it, so it
        // counts as zero.
        fSpecialWidth[i] = std::isfinite(width) ? width : 0.0f;
        const uint32_t c = e.fText[i];
        // Line ends do not count as content, whatever class the client gives them. For "ab", two
        // spaces and a return, the last content index is 1, and what follows hangs at the line's
        // end when tabs are aligned or the line is justified. A flush space does count as content.
        const bool lineEnd = c == 0x000D || c == 0x000A || c == 0x0085 || c == 0x2028 || c == 0x2029;
        if (!lineEnd && fClass[i] != kQeltoCharSpace && fClass[i] != kQeltoCharTab &&
            fClass[i] != kQeltoCharBackTab && fClass[i] != kQeltoCharInvisible &&
            fClass[i] != kQeltoCharIndentToHere) {
            fLastContent = i;
            fHasContent = true;
        }
    }
}

void QeltoEngine::Pass::BuildItems() {
    QeltoStyleClientControl& client = *e.fClient;
    fItemOfRun.assign(e.fRuns.size(), 0);
    int32_t previous = -1;
    for (std::size_t r = 0; r < e.fRuns.size(); ++r) {
        const QeltoEngine::InputRun& run = e.fRuns[r];
        if (previous >= 0) {
            const QeltoEngine::InputRun& before = e.fRuns[static_cast<std::size_t>(previous)];
            // A run is compared with the one just before it, not with the item's first, so a chain
            // of runs can join pairwise. A gap or overlap between two runs starts a new item even
            // when the styles agree.
            const bool adjacent = before.first + before.count == run.first;
            if (adjacent && client.AreStylesEqualForShaping(before.handle, run.handle) &&
                !client.MustShapeApart(kQeltoEngineVersion, before.handle, run.handle)) {
                fItemOfRun[r] = fItemOfRun[static_cast<std::size_t>(previous)];
                previous = static_cast<int32_t>(r);
                continue;
            }
        }
        previous = static_cast<int32_t>(r);
        fItemOfRun[r] = static_cast<uint32_t>(fItems.size());
        Item item;
        item.handle = run.handle;
        float x = 0.0f, y = 0.0f;
        item.fontHandle = client.GetFontAndSizes(run.handle, &x, &y);
        item.face = fonts::FontLibrary::Instance().FromHandle(item.fontHandle);
        // An unusable size becomes 0: the text is still shaped and keeps its glyphs, but their
        // font advances take no room.
        if (!IsFinitePositive(x)) x = 0.0f;
        if (!IsFinitePositive(y)) y = 0.0f;
        if (item.face) {
            const double upem = item.face->UnitsPerEm() > 0 ? item.face->UnitsPerEm() : 1000.0;
            // At size 12 with 1000 units per em the factor is 0.012, so an advance of 500 units
            // becomes 6 points.
            item.sx = x / upem;
            item.sy = y / upem;
            item.em = x;
            item.font = item.face->HarfBuzzFont();
            QeltoFloatArray design;
            client.GetDesignVector(run.handle, &design);
            if (design.count > 0 && design.data != nullptr) {
                // The face's font is shared by its users, so variation coordinates go on a
                // sub-font that this pass owns; setting them on the shared font would change other
                // text in the same face.
                item.font = hb_font_create_sub_font(item.face->HarfBuzzFont());
                item.ownFont = true;
                hb_font_set_var_coords_design(item.font, design.data, static_cast<unsigned>(design.count));
            }
            // The array from the client is released here whether or not it was used; HarfBuzz
            // keeps its own copy of the coordinates.
            NQFree(design.data);
            const uint32_t space = item.face->GlyphForChar(U' ');
            item.spaceGlyph = space != 0 ? space : kQeltoNoGlyph;
        }
        item.fontMatch = client.IsFontMatch(run.handle, item.fontHandle);
        item.language = LanguageOf(client.GetLanguage(run.handle));
        const uint32_t count = client.GetFeatureCount(run.handle);
        for (uint32_t f = 0; f < count; ++f) {
            uint32_t tag = 0, value = 0;
            client.GetFeature(run.handle, f, &tag, &value);
            // A zero tag adds nothing. For the others, the value 0xFFFFFFFF is passed on as 1,
            // which turns the feature on; other values go through unchanged, so 0 turns it off.
            if (tag == 0) continue;
            item.features.push_back({HarfBuzzTag(tag), value == 0xFFFFFFFFu ? 1u : value, HB_FEATURE_GLOBAL_START,
                                     HB_FEATURE_GLOBAL_END});
        }
        // Without the font's own kerning the client's pair kerning stands in for it.
        if (!item.fontMatch) item.features.push_back({HB_TAG('k', 'e', 'r', 'n'), 0, 0, HB_FEATURE_GLOBAL_END});
        fItems.push_back(std::move(item));
    }
}

// Builds one array for HarfBuzz, context before, text, context after, and a parallel array leading
// each entry back to its text index. A segment is then shaped as a range of this array, so letters
// at its edges can take their form from neighbours outside it.
void QeltoEngine::Pass::BuildShapingText() {
    fShapingText.assign(e.fBefore.begin(), e.fBefore.end());
    fShapingToText.assign(e.fBefore.size(), -1);
    fTextStart.resize(n);
    fTextLength.resize(n);
    std::vector<uint32_t> replacement(16);
    for (uint32_t i = 0; i < n; ++i) {
        fTextStart[i] = static_cast<uint32_t>(fShapingText.size());
        uint32_t count = 0;
        if (fRunOf[i] >= 0 && fClass[i] == kQeltoCharReplaced) {
            count = e.fClient->GetReplacementText(HandleOf(i), i, replacement.data(),
                                                  static_cast<int32_t>(replacement.size()));
            // A returned count larger than the buffer means the text did not fit. For 20 code
            // points the first call returns 20 against room for 16, the buffer grows to 20 and the
            // client is asked again. Above 4096, or if the second answer is larger still, the
            // count becomes 0 and the original character is used.
            if (count > replacement.size() && count <= 4096) {
                replacement.resize(count);
                count = e.fClient->GetReplacementText(HandleOf(i), i, replacement.data(),
                                                      static_cast<int32_t>(replacement.size()));
            }
            if (count > replacement.size()) count = 0;
        }
        // A character without a replacement stands for itself, so every character owns at least
        // one entry and no segment's range is empty.
        if (count == 0) {
            fShapingText.push_back(e.fText[i]);
            fShapingToText.push_back(static_cast<int32_t>(i));
            count = 1;
        } else {
            for (uint32_t k = 0; k < count; ++k) {
                fShapingText.push_back(replacement[k]);
                // All code points of a replacement lead back to the one character they stand for,
                // so their glyphs share its cluster, class and style.
                fShapingToText.push_back(static_cast<int32_t>(i));
            }
        }
        fTextLength[i] = count;
    }
    fShapingText.insert(fShapingText.end(), e.fAfter.begin(), e.fAfter.end());
    fShapingToText.resize(fShapingText.size(), -1);

    // Scripts: characters of no script of their own (common, inherited) take their neighbour's.
    fScript.assign(n, USCRIPT_INVALID_CODE);
    UScriptCode current = USCRIPT_INVALID_CODE;
    for (uint32_t i = 0; i < n; ++i) {
        UErrorCode status = U_ZERO_ERROR;
        UScriptCode s = uscript_getScript(static_cast<UChar32>(e.fText[i]), &status);
        if (U_FAILURE(status) || s == USCRIPT_COMMON || s == USCRIPT_INHERITED || s == USCRIPT_UNKNOWN) s = current;
        // Going forward, a comma after Latin letters becomes Latin. An opening parenthesis at the
        // start has nothing before it and stays invalid until the backward loop gives it the
        // script of the letters that follow. Text without any script of its own stays invalid, and
        // Shape leaves the choice to HarfBuzz.
        fScript[i] = current = s;
    }
    for (uint32_t i = n; i-- > 0;) {
        if (fScript[i] != USCRIPT_INVALID_CODE) current = fScript[i];
        else fScript[i] = current;
    }
}

void QeltoEngine::Pass::BuildSegments() {
    for (uint32_t i = 0; i < n; ++i) {
        if (fRunOf[i] < 0) continue;
        const uint32_t item = fItemOfRun[static_cast<uint32_t>(fRunOf[i])];
        const bool tab = fClass[i] == kQeltoCharTab || fClass[i] == kQeltoCharBackTab;
        if (!fSegments.empty()) {
            Segment& s = fSegments.back();
            // Comparing with the segment's first character is enough, since those between have
            // already matched it. Characters no run covers break the sequence through s.last + 1
            // == i. The text "ab", tab, "cd" in one style gives the segments 0-1, 2 and 3-4.
            if (!tab && !s.tab && s.last + 1 == i && s.item == item && s.level == fLevel[i] &&
                fScript[s.first] == fScript[i]) {
                s.last = i;
                continue;
            }
        }
        Segment s;
        s.first = s.last = i;
        s.item = item;
        s.level = fLevel[i];
        s.tab = tab;
        fSegments.push_back(std::move(s));
    }
}

void QeltoEngine::Pass::Shape(Segment& segment) {
    const Item& item = fItems[segment.item];
    if (segment.tab) {
        Glyph g;
        // The advance stays 0 here, because a tab's width depends on the pen and the text after
        // it; PlaceTabs sets it later.
        g.id = item.spaceGlyph;
        g.cluster = segment.first;
        segment.glyphs.push_back(g);
        return;
    }
    if (!item.face) {
        // No font: every character stands without a glyph and takes no room.
        for (uint32_t i = segment.first; i <= segment.last; ++i) {
            Glyph g;
            g.cluster = i;
            segment.glyphs.push_back(g);
        }
        // Glyphs are kept in visual order, as HarfBuzz returns them for right-to-left text, so
        // later steps need no special case for a missing font.
        if (segment.level & 1) std::reverse(segment.glyphs.begin(), segment.glyphs.end());
        return;
    }
    const uint32_t start = fTextStart[segment.first];
    const uint32_t end = fTextStart[segment.last] + fTextLength[segment.last];
    hb_buffer_clear_contents(fBuffer);
    // The whole array is passed but only the range from start to end is shaped. With 3 context
    // entries before it, a segment of the first 2 characters is the range 3 to 5. Cluster values
    // count from the start of the array, which is why they are looked up in fShapingToText below.
    hb_buffer_add_utf32(fBuffer, fShapingText.data(), static_cast<int>(fShapingText.size()), start,
                        static_cast<int>(end - start));
    hb_buffer_set_direction(fBuffer, (segment.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    const UScriptCode script = fScript[segment.first];
    if (script != USCRIPT_INVALID_CODE)
        hb_buffer_set_script(fBuffer, hb_script_from_string(uscript_getShortName(script), -1));
    if (item.language != HB_LANGUAGE_INVALID) hb_buffer_set_language(fBuffer, item.language);
    // Fills in only what is still unset, so the direction taken from the level and any known
    // script or language stand.
    hb_buffer_guess_segment_properties(fBuffer);
    unsigned flags = HB_BUFFER_FLAG_DEFAULT;
    // The begin and end flags are set only where no context lies beyond the segment. Otherwise
    // HarfBuzz would treat a piece from the middle of the text as its edge.
    if (start == 0) flags |= HB_BUFFER_FLAG_BOT;
    if (end == fShapingText.size()) flags |= HB_BUFFER_FLAG_EOT;
    hb_buffer_set_flags(fBuffer, static_cast<hb_buffer_flags_t>(flags));
    hb_shape(item.font, fBuffer, item.features.data(), static_cast<unsigned>(item.features.size()));

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(fBuffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(fBuffer, nullptr);
    segment.glyphs.resize(count);
    for (unsigned k = 0; k < count; ++k) {
        Glyph& g = segment.glyphs[k];
        const int32_t text = fShapingToText[std::min<std::size_t>(info[k].cluster, fShapingToText.size() - 1)];
        g.cluster = text >= 0 ? static_cast<uint32_t>(text) : segment.first;
        // After shaping this field holds a glyph index, no longer a character. A character the
        // font lacks keeps glyph 0 here.
        g.id = info[k].codepoint;
        g.advance = pos[k].x_advance * item.sx;
        g.xOffset = pos[k].x_offset * item.sx;
        g.yOffset = pos[k].y_offset * item.sy;
        // Special characters: the client's glyph and width, once per cluster.
        const uint32_t c = g.cluster;
        const uint32_t cls = fClass[c];
        if (cls == kQeltoCharOrdinary || cls == kQeltoCharSpace || cls == kQeltoCharReplaced ||
            cls == kQeltoCharFlushSpace)
            continue;
        // A special character's width must count once. If shaping gave it two glyphs, the first
        // takes the client's glyph and width and the second is blanked.
        if (fOverridden[c]) {
            g.id = kQeltoNoGlyph;
            g.advance = g.xOffset = g.yOffset = 0.0;
            continue;
        }
        fOverridden[c] = true;
        g.xOffset = g.yOffset = 0.0;
        switch (cls) {
            case kQeltoCharFontGlyph:
                if (fSpecialGlyph[c] != kQeltoNoGlyph) {
                    g.id = fSpecialGlyph[c];
                    // The advance is read from the item's font rather than the face, so design
                    // coordinates affect it. When the client names no glyph, HarfBuzz's glyph and
                    // advance remain.
                    g.advance = hb_font_get_glyph_h_advance(item.font, g.id) * item.sx;
                }
                break;
            case kQeltoCharSpaceGlyph:
                g.id = fSpecialGlyph[c] != kQeltoNoGlyph ? fSpecialGlyph[c] : item.spaceGlyph;
                g.advance = fSpecialWidth[c];
                break;
            case kQeltoCharInlineObject: {
                g.id = fSpecialGlyph[c] != kQeltoNoGlyph ? fSpecialGlyph[c] : item.spaceGlyph;
                const float w = e.fClient->GetInlineObjectWidth(HandleOf(c), c);
                g.advance = std::isfinite(w) && w > 0.0f ? w : 0.0;
                break;
            }
            default:  // invisible, indent-to-here and anything the engine does not know: no glyph, no room
                g.id = kQeltoNoGlyph;
                g.advance = 0.0;
                break;
        }
    }
    // Such items were shaped with the font's "kern" feature off; kerning the others here too would
    // apply it twice.
    if (!item.fontMatch) Kern(segment);
}

void QeltoEngine::Pass::Kern(Segment& segment) {
    const Item& item = fItems[segment.item];
    const bool reversed = (segment.level & 1) != 0;
    auto kernable = [&](const Glyph& g) {
        const uint32_t cls = fClass[g.cluster];
        // Zero-width glyphs, such as combining marks, and the client's special glyphs take no part
        // in pair kerning.
        return g.id != kQeltoNoGlyph && g.advance != 0.0 &&
               (cls == kQeltoCharOrdinary || cls == kQeltoCharSpace || cls == kQeltoCharReplaced);
    };
    for (std::size_t k = 0; k + 1 < segment.glyphs.size(); ++k) {
        Glyph& left = segment.glyphs[k];
        // The next glyph of another cluster that takes room (marks and glyphs of one cluster are not kerned).
        std::size_t r = k + 1;
        while (r < segment.glyphs.size() && segment.glyphs[r].cluster == left.cluster) ++r;
        // With clusters A A B, the first glyph is skipped because its neighbour shares its
        // cluster, and the second is kerned against B. So the pair is formed by the last glyph of
        // one cluster and the first of the next.
        if (r != k + 1 || r >= segment.glyphs.size()) continue;
        const Glyph& right = segment.glyphs[r];
        if (!kernable(left) || !kernable(right)) continue;
        const void* a = HandleOf(left.cluster);
        const void* b = HandleOf(right.cluster);
        float dx = 0.0f, dy = 0.0f;
        e.fClient->GetPairKerning(a, left.id, b == a ? nullptr : b, right.id, reversed, &dx, &dy, item.fontHandle,
                                  item.fontHandle);
        // The kern goes into the left glyph's advance, which moves everything to its right. The
        // glyphs are in visual order here, so the client is told whether the pair runs right to
        // left.
        if (std::isfinite(dx)) left.advance += dx;
    }
}

void QeltoEngine::Pass::BuildFields() {
    Field* field = nullptr;
    std::vector<uint32_t> content;
    auto close = [&]() {
        if (field == nullptr) return;
        // A line's pieces stand in the visual order of their levels; a measure keeps the logical
        // order, each piece's glyphs in the order of their characters.
        std::vector<UBiDiLevel> levels;
        // Levels are reordered within one field, so text does not move across a tab. The resulting
        // array gives the logical piece for each visual place: levels 0, 1, 1, 0 give 0, 2, 1, 3.
        for (uint32_t s : content) levels.push_back(fSegments[s].level);
        std::vector<int32_t> order(content.size());
        for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int32_t>(k);
        if (fLine && !content.empty())
            ubidi_reorderVisual(levels.data(), static_cast<int32_t>(levels.size()), order.data());
        for (int32_t v : order) {
            const uint32_t s = content[static_cast<std::size_t>(v)];
            field->segments.push_back(s);
            std::vector<Glyph>& glyphs = fSegments[s].glyphs;
            if (!fLine && (fSegments[s].level & 1))
                for (auto g = glyphs.rbegin(); g != glyphs.rend(); ++g) field->glyphs.push_back(&*g);
            else
                for (Glyph& g : glyphs) field->glyphs.push_back(&g);
        }
        content.clear();
    };
    for (uint32_t s = 0; s < fSegments.size(); ++s) {
        if (fSegments[s].tab || field == nullptr) {
            // The open field is finished before the next is added, because growing the vector may
            // move the fields and leave the pointer dangling. Text before the first tab gets a
            // field without a tab.
            close();
            fFields.emplace_back();
            field = &fFields.back();
            if (fSegments[s].tab) {
                field->tab = static_cast<int32_t>(s);
                continue;
            }
        }
        content.push_back(s);
    }
    close();
}

double QeltoEngine::Pass::FieldWidth(const Field& f) const {
    double w = 0.0;
    for (const Glyph* g : f.glyphs) w += g->advance;
    return w;
}

// Walks the fields in reading order, setting the widths of tabs and the starts of contents. It
// recomputes field widths from the glyphs and overwrites tab advances instead of adding to them,
// so Emit can run it again after justification.
void QeltoEngine::Pass::PlaceTabs() {
    double pen = 0.0;
    for (Field& f : fFields) {
        f.width = FieldWidth(f);
        if (f.tab >= 0) {
            const Segment& tab = fSegments[static_cast<std::size_t>(f.tab)];
            double stop = 0.0;
            uint32_t kind = 0, alignChar = 0;
            bool found = false;
            // A back tab sets its text flush with the end of the line, like a stop of kind 1 at
            // the line's width. In a measure, or without a width, it takes no room.
            if (fClass[tab.first] == kQeltoCharBackTab) {
                if (fLine && e.fWidth > 0.0) {
                    stop = e.fWidth;
                    kind = 1;
                    found = true;
                }
            } else {
                for (const TabStop& t : e.fTabs) {
                    // The tolerance keeps a pen that already stands on a stop, give or take
                    // rounding, from choosing that stop again. If no stop lies further on, the tab
                    // takes no room.
                    if (t.position > pen + kTolerance) {
                        stop = t.position;
                        kind = t.kind;
                        alignChar = t.alignChar;
                        found = true;
                        break;
                    }
                }
            }
            double start = pen;
            if (found) {
                // The field's text without the spaces and line end that trail the line.
                double text = f.width;
                for (const Glyph* g : f.glyphs)
                    if (fHasContent && g->cluster > fLastContent) text -= g->advance;
                double lead = 0.0;  // content before the stop's anchor, in reading order
                // With the pen at 20, a stop at 100 and 30 points of text, kind 1 starts the text
                // at 70 and the tab is 50 wide; kind 2 starts it at 85. Kind 0 leaves lead at 0,
                // so the text starts at the stop.
                if (kind == 1) lead = text;
                else if (kind == 2) lead = text / 2.0;
                else if (kind == 3) {
                    // If the field lacks the align character, its text ends at the stop as with
                    // kind 1.
                    lead = text;
                    double x = 0.0;
                    for (const Glyph* g : f.glyphs) {
                        if (alignChar != 0 && e.fText[g->cluster] == alignChar) {
                            // x counts from the left edge, but right-to-left text is read from the
                            // right: in a field 30 wide, a character at x 20 with advance 4 has 30
                            // - 20 - 4 = 6 points before it.
                            lead = ReadsRightToLeft() ? f.width - x - g->advance : x;
                            // The first such character in reading order holds.
                            if (!ReadsRightToLeft()) break;
                        }
                        x += g->advance;
                    }
                }
                // Text too long to fit before its stop starts at the pen, so it does not overlap
                // the previous field: with a lead of 90, a stop at 100 and the pen at 20, it
                // starts at 20 and the tab is 0 wide.
                start = std::max(pen, stop - lead);
            }
            f.tabWidth = start - pen;
            Glyph& tabGlyph = fSegments[static_cast<std::size_t>(f.tab)].glyphs.front();
            tabGlyph.advance = f.tabWidth;
            pen = start;
        }
        f.start = pen;
        pen += f.width;
    }
}

void QeltoEngine::Pass::Justify(double available, double natural) {
    if (fFields.empty()) return;
    // Only the content after the last tab is stretched or shrunk; earlier fields keep their
    // advances, so the positions their tabs set still hold.
    Field& f = fFields.back();
    double free = available - natural;
    if (std::fabs(free) < kTolerance) return;
    const NQQeltoJustification& j = e.fJustification;
    std::vector<Glyph*> spaces, flush, letters, scalable;
    for (std::size_t k = 0; k < f.glyphs.size(); ++k) {
        Glyph* g = f.glyphs[k];
        const uint32_t c = g->cluster;
        if (fHasContent && c > fLastContent) continue;  // trailing spaces hang
        if (fClass[c] == kQeltoCharFlushSpace) flush.push_back(g);
        else if (fClass[c] == kQeltoCharSpace) spaces.push_back(g);
        else if (g->advance > 0.0 && g->id != kQeltoNoGlyph) {
            scalable.push_back(g);
            // A letter gap follows the last glyph of a cluster when another cluster of letters follows.
            if (k + 1 < f.glyphs.size()) {
                const Glyph* next = f.glyphs[k + 1];
                // Both sides of the gap must be outside the joining scripts, and the next
                // character must be ordinary, so no letter gap is added before a space or between
                // glyphs of one cluster.
                if (next->cluster != c && fClass[next->cluster] == kQeltoCharOrdinary &&
                    !IsCursiveScript(fScript[c]) && !IsCursiveScript(fScript[next->cluster]))
                    letters.push_back(g);
            }
        }
    }
    auto add = [](Glyph* g, double amount) {
        g->advance += amount;
        g->justified += amount;
    };
    // Flush spaces take all the free room in equal parts and the ranges are not consulted: 12
    // points over 3 flush spaces add 4 to each, and the grade stays 0. When the line must shrink
    // they are left alone.
    if (free > 0.0 && !flush.empty()) {
        for (Glyph* g : flush) add(g, free / static_cast<double>(flush.size()));
        return;
    }
    const double em = fItems.empty() ? 0.0 : fItems[e.fRuns.empty() ? 0 : fItemOfRun[0]].em;
    const bool stretch = free > 0.0;
    // Room per space (of its width), per letter gap (of the em) and for glyph scaling (of the advances).
    const double wsRoom = stretch ? j.values[2] - j.values[1] : j.values[1] - j.values[0];
    // In each group of three values the middle one is the starting point, the last bounds
    // stretching and the first bounds shrinking. Letter values are in thousandths of an em: from 0
    // to 25 at an em of 12, ten gaps have room for 0.025 * 12 * 10 = 3 points.
    const double lsRoom = (stretch ? j.values[5] - j.values[4] : j.values[4] - j.values[3]) / 1000.0;
    const double gsRoom = stretch ? j.values[8] - j.values[7] : j.values[7] - j.values[6];
    double spaceWidth = 0.0, scaledWidth = 0.0;
    for (const Glyph* g : spaces) spaceWidth += g->advance;
    for (const Glyph* g : scalable) scaledWidth += g->advance;
    const double roomSpaces = std::max(0.0, wsRoom) * spaceWidth;
    const double roomLetters = std::max(0.0, lsRoom) * em * static_cast<double>(letters.size());
    const double roomGlyphs = std::max(0.0, gsRoom) * scaledWidth;
    const double room = roomSpaces + roomLetters + roomGlyphs;
    const double need = std::fabs(free);
    const double sign = stretch ? 1.0 : -1.0;
    // With no spaces or letter gaps and no glyph range there is nothing to adjust, so the line
    // keeps its natural width and gets the worst grade.
    if (spaces.empty() && letters.empty() && roomGlyphs <= 0.0) {
        fGrade = 4;
        return;
    }
    double left = need;
    auto spread = [&](std::vector<Glyph*>& over, double amount, double total, bool byWidth) {
        if (over.empty() || amount <= 0.0) return;
        for (Glyph* g : over) {
            // Shares follow the widths the glyphs had before justification.
            const double share = byWidth && total > 0.0 ? (g->advance - g->justified) / total
                                                        : 1.0 / static_cast<double>(over.size());
            // By width, spaces of 4 and 6 points share 5 points as 2 and 3. Otherwise the shares
            // are equal.
            add(g, sign * amount * share);
        }
    };
    // Spaces are used up first, then letter gaps, then glyph scaling. To stretch by 15 with rooms
    // of 9, 3 and 1, all three are filled and 2 points are left over, which go to the spaces
    // beyond their range.
    const double onSpaces = std::min(left, roomSpaces);
    spread(spaces, onSpaces, spaceWidth, true);
    left -= onSpaces;
    const double onLetters = std::min(left, roomLetters);
    spread(letters, onLetters, 0.0, false);
    left -= onLetters;
    const double onGlyphs = std::min(left, roomGlyphs);
    if (onGlyphs > 0.0 && scaledWidth > 0.0) {
        // Taking 2 points from 200 points of advances gives 1.01 when stretching and 0.99 when
        // shrinking. This scaling is not recorded in justified, so by itself it does not mark an
        // output run as justified; callers learn of it through the engine value.
        const double factor = 1.0 + sign * onGlyphs / scaledWidth;
        for (Glyph* g : scalable) {
            const double grown = g->advance * (factor - 1.0);
            g->advance += grown;
            g->xOffset *= factor;
        }
        fGlyphScale = factor;
        left -= onGlyphs;
    }
    if (left > kTolerance) {
        // Beyond the ranges: word spaces take the rest, else letter gaps, else the glyphs.
        if (!spaces.empty()) spread(spaces, left, spaceWidth, true);
        else if (!letters.empty()) spread(letters, left, 0.0, false);
        else if (scaledWidth > 0.0)
            for (Glyph* g : scalable) add(g, sign * left * g->advance / scaledWidth);
    }
    const double ratio = need > 0.0 ? room / need : 1.0;
    // The grade tells how much of the need the ranges could cover: room for 13 of 15 points is
    // about 0.87 and gives 1, while full cover gives 0.
    fGrade = ratio >= 1.0 ? 0 : ratio >= 0.5 ? 1 : ratio >= 0.4 ? 2 : ratio >= 0.25 ? 3 : 4;
}

void QeltoEngine::Pass::Emit() {
    PlaceTabs();
    double total = 0.0, trailing = 0.0;
    // Fields follow one another in reading order, so the value left after the loop is the end of
    // the last one.
    for (const Field& f : fFields) total = f.start + f.width;
    if (!fFields.empty()) {
        // A line with no content at all counts the whole last field as trailing.
        for (const Glyph* g : fFields.back().glyphs)
            if (fHasContent ? g->cluster > fLastContent : true) trailing += g->advance;
    }
    double natural = total - trailing;

    // Where the line stands in its segment (alignment, trailing spaces hanging past its end,
    // optical edges) is the caller's to decide, as it measures the set line from its first pen to
    // its end: the engine justifies a justified line to the width and sets every line from x = 0.
    if (fLine && e.fWidth > 0.0 && ((e.fFlags >> 13) & 3) == 3) {
        Justify(e.fWidth, natural);
        // Field widths and starts still describe the unjustified advances, so they are worked out
        // again before positions are taken from them.
        PlaceTabs();
        for (const Field& f : fFields) total = f.start + f.width;
    }
    const double origin = 0.0;
    const double width = total;

    // Reading positions to pen positions: fields in the paragraph's direction, glyphs left to right.
    const bool rtl = ReadsRightToLeft();
    std::vector<const Field*> order;
    for (const Field& f : fFields) order.push_back(&f);
    // Fields are written from left to right, and in a right-to-left line the last one read stands
    // leftmost.
    if (rtl) std::reverse(order.begin(), order.end());
    std::vector<uint32_t> clusters;
    double pen = 0.0;
    auto put = [&](const Glyph& g, double x) {
        NQQeltoGlyph out;
        out.glyph = g.id;
        out.x = static_cast<float>(x + g.xOffset);
        out.yOffsetA = static_cast<float>(g.yOffset);
        out.extra[0] = static_cast<float>(g.xOffset);
        out.extra[1] = static_cast<float>(g.advance);
        out.extra[2] = static_cast<float>(g.justified);
        out.joiningClass = JoiningClassOf(e.fText[g.cluster]);
        e.fGlyphs.push_back(out);
        clusters.push_back(g.cluster);
        const void* handle = HandleOf(g.cluster);
        // Output runs follow the written glyph order, not the input runs: neighbours with one
        // handle share a run, and a style interrupted by another appears again as a new run.
        if (e.fOutRuns.empty() || e.fOutRuns.back().styleHandle != handle) {
            NQQeltoRun run;
            run.styleHandle = handle;
            e.fOutRuns.push_back(run);
        }
        ++e.fOutRuns.back().glyphCount;
        if (g.justified != 0.0) e.fOutRuns.back().runFlags |= kQeltoRunJustified;
    };
    for (const Field* f : order) {
        const Glyph* tab = f->tab >= 0 ? &fSegments[static_cast<std::size_t>(f->tab)].glyphs.front() : nullptr;
        const double readingStart = origin + f->start - f->tabWidth;
        const double extent = f->tabWidth + f->width;
        // A right-to-left field is mirrored about the line's width. With width 200, content
        // starting at 50, a tab of 20 and content of 100, the reading start is 30 and the extent
        // 120, so the pen begins at 200 - 30 - 120 = 50.
        pen = rtl ? width - readingStart - extent : readingStart;
        if (tab && !rtl) {
            put(*tab, pen);
            pen += tab->advance;
        }
        for (const Glyph* g : f->glyphs) {
            put(*g, pen);
            pen += g->advance;
        }
        // Read from the right, the tab comes before its content, so it stands at the content's
        // right and is written after it.
        if (tab && rtl) {
            put(*tab, pen);
            pen += tab->advance;
        }
    }
    e.fEndPenX = static_cast<float>(pen);
    e.fGrade = fGrade;
    e.fEngineValue = static_cast<float>(fGlyphScale);
    // The clusters were collected in step with the glyphs, one per glyph in the same order, so the
    // map's glyph indices agree with GetGlyphs.
    e.fMap->SetGlyphClusters(n, clusters.data(), static_cast<uint32_t>(clusters.size()));
}

}  // namespace host::shaping
