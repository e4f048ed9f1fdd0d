// One pass of the paragraph's shaping engine over a glyph layout's text.
//
// The engine receives the text as UTF-32 with its trailing context, the levels, the runs (each
// run's handle is the address of its TextRun), the line's settings (alignment and justification
// in reading-direction terms, width) and its tab stops measured from the line's start; it lays the
// text out in visual order and hands back positioned glyphs, its run division and the mapping
// between characters and glyphs. A line that starts at a character-aligned tab is first laid out
// behind a tab character to learn how far the tab reaches, then again without it.
#include "shaping/TQGlyphLayout.h"

#include "NQMemory.h"
#include "TEDrawingStyle.h"
#include "TEFont.h"
#include "TEInterfaceRecords.h"
#include "TEParagraphFacets.h"
#include "TERecomposeHelper.h"
#include "TERecords.h"
#include "VXAssert.h"
#include "composer/LineRecord.h"
#include "composer/TQGlobals.h"
#include "composer/TabAligner.h"
#include "node/ContextBaseText.h"
#include "node/TextRun.h"
#include "shaping/NQQeltoInstance.h"
#include "shaping/TQQeltoStyleClientControl.h"

#include <algorithm>
#include <cmath>

namespace {

// Layout flags of the engine's layout settings.
constexpr uint32_t kFlagsBase = 0x8000;           // always set
constexpr uint32_t kLineTowardEnd = 0x2000;       // the line's alignment, reading-direction terms
constexpr uint32_t kLineCentred = 0x4000;
constexpr uint32_t kLineJustified = 0x6000;
constexpr uint32_t kShortLineTowardEnd = 0x0800;  // a line that cannot be justified
constexpr uint32_t kShortLineCentred = 0x1000;
constexpr uint32_t kShortLineJustified = 0x1800;

// Paragraph alignments.
constexpr uint32_t kAlignLeft = 0;
constexpr uint32_t kAlignCentre = 1;
constexpr uint32_t kAlignRight = 2;
constexpr uint32_t kAlignJustify = 3;
constexpr uint32_t kAlignTowardSpine = 7;
constexpr uint32_t kAlignAwayFromSpine = 8;

// Justification methods that widen Arabic words with kashidas (without one they justify as 1).
constexpr uint32_t kKashidaMethodA = 5;
constexpr uint32_t kKashidaMethodB = 6;
constexpr uint32_t kFallbackJustificationValue = 1;

// Bits of the line flags: the line's index and the paragraph's line count, 6 bits each, and the
// fit grade in bits 12 to 14.
constexpr uint32_t kLineIndexMask = 0x3F;
constexpr uint32_t kLineCountShift = 6;
constexpr uint32_t kGradeShift = 12;
constexpr uint32_t kGradeMask = 0x7;
constexpr uint32_t kMaxGrade = 4;

constexpr uint32_t kEngineModeCarried = 0;
constexpr uint32_t kEngineModeLine = 1;
constexpr uint32_t kEngineModeResolvedLevels = 2;

constexpr char32_t kTab = 0x0009;
constexpr char32_t kSpace = 0x0020;
constexpr char32_t kKashida = 0x0640;
constexpr uint16_t kDefaultStopCharacter = 0x002E;
// A default interval too small for the line would send one stop per fraction of a point.
constexpr int kMaxDefaultStops = 1024;
constexpr size_t kPrefixSlack = 128;  // units beyond the text in the prefix pass's buffer

// The justification record's last two values, meaningful to the engine alone.
constexpr float kJustificationValue9 = -0.2333f;
constexpr float kJustificationValue10 = 0.08f;
constexpr double kLetterSpacingScale = 1000.0;

uint32_t EngineTabKind(int32_t kind) {
    switch (kind) {
        case 1: return 2;
        case 2: return 1;
        case 3: return 3;
        default: return 0;
    }
}

// Turns the alignments toward and away from the spine into left or right by the page side.
uint32_t BySide(uint32_t a, uint32_t side) {
    if (a == kAlignTowardSpine) return side == 0 ? kAlignRight : kAlignLeft;
    if (a == kAlignAwayFromSpine) return side == 0 ? kAlignLeft : kAlignRight;
    return a;
}

// The alignment bits of a line aligned `a` (a line that cannot be justified: `single`).
uint32_t AlignmentBits(uint32_t a, uint32_t single, bool rtl) {
    const uint32_t towardEnd = kLineTowardEnd | kShortLineTowardEnd;
    switch (a) {
        case kAlignLeft: return rtl ? towardEnd : 0;
        case kAlignCentre: return kLineCentred | kShortLineCentred;
        case kAlignRight: return rtl ? 0 : towardEnd;
        default: break;
    }
    switch (single) {
        case kAlignLeft: return kLineJustified | (rtl ? kShortLineTowardEnd : 0);
        case kAlignCentre: return kLineJustified | kShortLineCentred;
        case kAlignRight: return kLineJustified | (rtl ? 0 : kShortLineTowardEnd);
        default: return kLineJustified | kShortLineJustified;
    }
}

NQQeltoJustification JustificationRecord(TE::IDrawingStyle* style) {
    NQQeltoJustification record;
    double v[9] = {};
    if (TE::IJustificationStyle* j = style ? style->GetJustificationStyle() : nullptr) {
        j->GetWordSpacing(&v[0], &v[1], &v[2]);
        j->GetLetterSpacing(&v[3], &v[4], &v[5]);
        j->GetGlyphScaling(&v[6], &v[7], &v[8]);
    }
    for (int i = 0; i < 9; ++i) record.values[i] = static_cast<float>(i >= 3 && i < 6 ? v[i] * kLetterSpacingScale : v[i]);
    record.values[9] = kJustificationValue9;
    record.values[10] = kJustificationValue10;
    record.flag = 0;
    return record;
}

// Whether the last line of a justified paragraph is widened with kashidas.
bool IsKashidaMode(const TQ_Globals& g) {
    TE::IJustificationStyle* j = g.fJustificationStyle;
    if (g.fAlignment != kAlignJustify || !j || j->GetKashidaWidth() == 0.0) return false;
    const uint32_t method = j->GetJustificationMethod();
    return method != 0 && method != 1 && method != 2;
}

bool IsLastLine(const uint32_t* lineFlags) {
    if (!lineFlags) return false;
    const uint32_t index = *lineFlags & kLineIndexMask;
    const uint32_t count = (*lineFlags >> kLineCountShift) & kLineIndexMask;
    return index + 1 >= count;
}

// The engine's layout settings and tab stops for the line being set.
struct LineSettings {
    uint32_t flags = kFlagsBase;
    float width = 0.0f;
};

LineSettings SendLineSettings(NQQeltoEngine& engine, TQ_Globals& g, LineRecord* line, const std::vector<TextRun>& runs,
                              const NQQeltoJustification& record, const uint32_t* lineFlags, bool kashida) {
    LineSettings settings;
    if (!line || line->fSegmentCount <= 0 || !line->Segments()) {
        engine.SetLayoutSettings(settings.flags, record, settings.width);
        return settings;
    }
    const bool rtl = g.fRightToLeft != 0;
    const bool lastLine = line->fLastLine && IsLastLine(lineFlags);
    uint32_t alignment = lastLine ? g.fLastLineAlignment : g.fAlignment;
    uint32_t single = g.fCompositionStyle ? g.fCompositionStyle->GetSecondaryAlignment() : kAlignJustify;

    const LineSegment* segments = line->Segments();
    const int32_t segmentIndex = std::clamp<int32_t>(static_cast<int32_t>(line->fSegmentIndex), 0, line->fSegmentCount - 1);
    int32_t lastFilled = 0;
    for (int32_t i = 0; i < line->fSegmentCount; ++i) {
        if (segments[i].characterCount != 0) lastFilled = i;
    }
    // The alignment of a segment among the filled ones (their number: the last filled index + 1).
    uint32_t a = g.AlignmentForItem(static_cast<uint32_t>(lastFilled + 1), segmentIndex, alignment);
    if (a == kAlignTowardSpine || a == kAlignAwayFromSpine || single == kAlignAwayFromSpine) {
        TE::IComposeHelperBase* helper = g.ActiveHelper();
        const uint32_t side = helper ? helper->GetPageSide(line->fParcelId) : 0;
        a = BySide(a, side);
        single = BySide(single, side);
    }
    uint32_t bits = AlignmentBits(a, single, rtl);

    const LineSegment& segment = segments[segmentIndex];
    double width = segment.width;
    if (lineFlags && lastLine && kashida && g.fLastLineAlignment != kAlignJustify && line->fLineNumber != 1 &&
        segment.justifiedWidth != 0.0) {
        width = segment.justifiedWidth;
        bits = kLineJustified | kShortLineJustified;
    }

    if (g.fCurrentDropCap && !runs.empty() && (runs.back().fFlags & TextRun::kDropCapScaled)) {
        settings.flags = kFlagsBase;
    } else {
        uint32_t v = g.fJustificationMethod;
        if (TE::IJustificationStyle* j = g.fJustificationStyle) {
            const uint32_t method = j->GetJustificationMethod();
            if (j->GetKashidaWidth() == 0.0 && (method == kKashidaMethodA || method == kKashidaMethodB)) {
                v = kFallbackJustificationValue;
            }
        }
        settings.flags = v | bits | kFlagsBase;
    }
    settings.width = static_cast<float>(width);
    engine.SetLayoutSettings(settings.flags, record, settings.width);

    // Tab stops, measured from the line's start in reading direction.
    TE::Rect info;
    g.GetLineInfo(&info, line->fParcelKey);
    double origin = 0.0;
    double indent = 0.0;
    if (!rtl) {
        origin = segments[0].left - info.left + (segmentIndex != 0 ? segment.left : 0.0);
        indent = g.fLeftIndent;
    } else {
        origin = (info.right - (segmentIndex != 0 ? segments[0].left : 0.0)) - (segment.left + segment.width);
        indent = g.fRightIndent;
    }
    double last = -origin;
    if (indent > 0.0) {
        engine.AddTabStop(0, static_cast<float>(indent - origin), 0, 0);
        last = std::max(last, indent - origin);
    }
    TE::ICompositionStyle* composition = g.fCompositionStyle;
    const int32_t stops = composition ? composition->GetTabStopCount() : 0;
    for (int32_t i = 0; i < stops; ++i) {
        const TE::TabStopRecord stop = composition->GetTabStop(i);
        const double pos = stop.position - origin;
        last = std::max(last, pos);
        if (pos > 0.0) engine.AddTabStop(EngineTabKind(static_cast<int32_t>(stop.alignment)), static_cast<float>(pos), static_cast<uint16_t>(stop.alignChar), 0);
    }
    // Default stops need a positive interval: any other would never reach the line's end.
    const double interval = composition ? composition->GetDefaultTabInterval() : 0.0;
    if (interval > 0.0 && std::isfinite(interval)) {
        double p = std::floor((last + origin) / interval + 1.0 + 0.1) * interval - origin;
        for (int k = 0; p < segment.width && k < kMaxDefaultStops; ++k, p += interval) {
            engine.AddTabStop(0, static_cast<float>(p), kDefaultStopCharacter, 0);
        }
    }
    engine.SetMode(line->fCarriedFlag ? kEngineModeCarried : kEngineModeLine);
    return settings;
}

// Hands the engine the text (behind a tab in the prefix pass), the levels and the runs.
// Answers false when the prefix pass's buffer could not be had.
bool SendText(NQQeltoEngine& engine, NQEncodingMap& map, const TE::UTF16String& text, std::vector<TextRun>& runs,
              const uint8_t* levels, uint8_t rtl, uint32_t total, uint32_t trailing, bool prefix,
              QeltoStyleClientControl& client) {
    // The text without the sentinel.
    const size_t units = static_cast<size_t>(std::max<int64_t>(text.UnitCount() - 1, 0));
    const auto* data = reinterpret_cast<const uint16_t*>(text.Data());
    uint16_t* buffer = nullptr;
    if (prefix) {
        buffer = static_cast<uint16_t*>(NQMalloc((units + kPrefixSlack) * sizeof(uint16_t)));
        if (!buffer) return false;
        buffer[0] = kTab;
        std::copy(data, data + units, buffer + 1);
        map.SetUTF16(buffer, static_cast<int32_t>(units + 1));
    } else {
        map.SetUTF16(data, static_cast<int32_t>(units));
    }
    const uint32_t* p = map.PeekUTF32();
    const uint32_t m = static_cast<uint32_t>(map.FixedSize());
    const uint32_t k = std::min(trailing, m);
    engine.SetText(p, m - k);
    engine.SetContextBefore(p, 0);
    engine.SetContextAfter(p + m - k, k);
    if (prefix) {
        uint8_t* engineLevels = engine.GetLevelArray();
        if (engineLevels && m - k > 0) {
            engineLevels[0] = rtl ? 0 : 1;
            for (uint32_t i = 0; i < total && i + 1 < m - k; ++i) engineLevels[i + 1] = levels[i];
        }
        engine.SetDirectionAndLevels(rtl, nullptr);
    } else {
        engine.SetDirectionAndLevels(rtl, levels);
    }
    engine.SetClient(&client);

    const uint32_t limit = total + (prefix ? 1 : 0);
    uint32_t start = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const int64_t own = std::max(runs[i].fCharCount, 0) + (prefix && i == 0 ? 1 : 0);
        const uint32_t count = static_cast<uint32_t>(std::min<int64_t>(own, limit - start));
        // A run that lies wholly in the trailing context has nothing to lay out.
        if (count == 0) continue;
        engine.AddRun(&runs[i], start, count);
        start += count;
    }
    NQFree(buffer);
    return true;
}

TE::IFont* FontOfRun(const NQQeltoRun& run) {
    const auto* source = static_cast<const TextRun*>(run.styleHandle);
    return source && source->fStyle ? source->fStyle->GetFont() : nullptr;
}

// Per glyph, the offset that widens the words of a kashida-justified paragraph's lines, and the
// end's offset after them: the first joining glyph of a word opens the word by `amount` after it,
// a kashida already in the word takes that back.
std::vector<double> KashidaOffsets(const NQQeltoGlyph* glyphs, uint32_t n, const NQQeltoRun* runs, uint32_t runCount,
                                   TE::IJustificationStyle* justification) {
    std::vector<double> offsets(n + 1, 0.0);
    if (!justification) return offsets;
    const uint32_t method = justification->GetJustificationMethod();
    const double factor = justification->GetKashidaWidth() * (method == kKashidaMethodA || method == kKashidaMethodB ? 0.5 : 1.0 / 3.0);
    TE::IFontInstance* current = nullptr;
    uint32_t space = TQ_GlyphLayout::kNoGlyph;
    uint32_t kashida = TQ_GlyphLayout::kNoGlyph;
    double amount = 0.0;
    double s = 0.0;
    bool wordHasKashida = false;
    bool wordWidened = false;
    double addedInWord = 0.0;
    uint32_t glyph = 0;
    for (uint32_t r = 0; r < runCount; ++r) {
        const auto* source = static_cast<const TextRun*>(runs[r].styleHandle);
        TE::IFontInstance* instance = source && source->fStyle ? source->fStyle->GetFontInstance(false) : nullptr;
        if (instance != current && instance) {
            current = instance;
            TE::IFont* font = source->fStyle->GetFont();
            const uint32_t missing = font ? font->GetMissingGlyph() : TQ_GlyphLayout::kNoGlyph;
            space = instance->GetGlyphForChar(kSpace);
            kashida = instance->GetGlyphForChar(kKashida);
            if (space != missing && kashida != missing) amount = instance->GetGlyphWidth(kashida) * factor;
        }
        const uint32_t end = std::min<uint32_t>(n, glyph + static_cast<uint32_t>(std::max(runs[r].glyphCount, 0)));
        for (; glyph < end; ++glyph) {
            offsets[glyph] = s;
            const NQQeltoGlyph& gl = glyphs[glyph];
            if (gl.glyph == space) {
                wordHasKashida = wordWidened = false;
                addedInWord = 0.0;
            } else if (!wordHasKashida && gl.glyph == kashida) {
                wordHasKashida = true;
                s -= addedInWord;
                addedInWord = 0.0;
            } else if (!wordHasKashida && !wordWidened && (gl.joiningClass == 1 || gl.joiningClass == 2)) {
                wordWidened = true;
                s += amount;
                addedInWord = amount;
            }
        }
    }
    for (; glyph <= n; ++glyph) offsets[glyph] = s;
    return offsets;
}

}  // namespace

void TQ_GlyphLayout::RunShapingEngine(std::vector<TextRun>& runs, LineRecord* lineRecord, std::vector<TextRun>& outRuns,
                                      uint8_t* levels, uint32_t* lineFlags, ComposeContext* context) {
    outRuns.clear();
    TQ_Globals* globals = fGlobals;
    NQQeltoInstanceTE* instance = globals ? globals->fShapingInstance.get() : nullptr;
    NQQeltoEngine* engine = instance ? instance->Engine() : nullptr;
    fEngineRuns.clear();
    if (!engine) {
        // Without the host's engine nothing is laid out: the layout holds its end record alone.
        VX_ASSERT(false, "TQ_GlyphLayout::RunShapingEngine: the paragraph has no shaping engine");
        fGlyphs.assign(1, ShapedGlyph{});
        if (fYVData) {
            for (std::vector<float>* v : {&fYVData->firstValues, &fYVData->verticalOffsets, &fYVData->thirdValues,
                                          &fYVData->residualAdvances}) {
                v->clear();
            }
            fYVData->firstTabWidth = 0.0f;
        }
        return;
    }
    TQ_Globals& g = *globals;

    const int64_t codePoints = fText.CodePointCount();
    const auto* leaf = dynamic_cast<Context_BaseText*>(context);
    // The sentinel is never shaped; a trailing context never reaches into it.
    const uint32_t shaped = static_cast<uint32_t>(std::max<int64_t>(codePoints - 1, 0));
    const uint32_t k = std::min(leaf ? leaf->fTrailingContextCount : 0u, shaped);
    const uint32_t total = shaped - k;
    TE::IDrawingStyle* firstStyle = runs.empty() ? nullptr : runs.front().fStyle;
    const NQQeltoJustification record = JustificationRecord(firstStyle);
    const bool hasLine = lineRecord || g.fRebuildHelper;
    bool prefix = false;
    if (!fHasTabs && lineRecord && lineRecord->fLineNumber == 1 && context) {
        const uint32_t start = context->GetStartIndex();
        const uint32_t end = start + static_cast<uint32_t>(std::max(LineRecord::CountCharacters(lineRecord), 0));
        TE::IComposeHelperBase* helper = g.ActiveHelper();
        prefix = TabAligner::IsCharacterTabLine(lineRecord, &fText, start, end, helper ? helper->GetComposeScanner() : nullptr);
    }
    const bool kashida = IsKashidaMode(g);
    const uint8_t rtl = g.fRightToLeft;

    float firstTabWidth = 0.0f;
    LineSettings settings;
    bool retried = false;
    for (;;) {
        engine->Reset(kQeltoReset_Paragraph);
        TQ_QeltoStyleClientControl client(this, prefix ? 1 : 0);
        if (!SendText(*engine, instance->EncodingMap(), fText, runs, levels, rtl, total, k, prefix, client)) {
            prefix = false;  // no room for the tab: the line is laid out as it is
            continue;
        }
        settings = SendLineSettings(*engine, g, lineRecord, runs, record, lineFlags, kashida);
        if (g.fShapingModePending) engine->SetMode(kEngineModeResolvedLevels);
        engine->Layout(hasLine);
        g.fNoSubstitutionLog = engine->UsesSubstitutionLog() == 0 ? 1 : 0;
        g.fShapingModePending = 0;
        if (prefix) {
            // Learnt how far the tab reaches; the line itself is laid out without it.
            firstTabWidth = instance->GetGlyphList().PenX(1);
            prefix = false;
            continue;
        }
        if (engine->GetGlyphCount() == 0 && !retried) {
            retried = true;
            continue;
        }
        break;
    }

    // Reading back.
    engine->Finish(hasLine);
    const uint32_t runCount = engine->GetRunCount();
    const NQQeltoRun* engineRuns = runCount ? engine->GetRuns() : nullptr;
    const QeltoGlyphList list = instance->GetGlyphList();
    const NQQeltoGlyph* glyphs = list.Glyphs();
    const uint32_t n = glyphs ? list.Count() : 0;
    if (!fYVData) fYVData = std::make_unique<TQ_GlyphLayoutYVData>();
    TQ_GlyphLayoutYVData& yv = *fYVData;
    yv.glyphListValue = list.Value();
    AssignMappingFromEngine(instance->SubLog(), instance->HBMapping(), engine);
    if (engine->UsesSubstitutionLog() == 0) {
        fHBMapping.AssignState(instance->HBMapping());
        fCurrentMapping = &fHBMapping;
    } else {
        fSubLogMapping.Copy(instance->SubLog());
        fCurrentMapping = &fSubLogMapping;
    }
    yv.engineValue = engine->GetEngineValue();
    fGlyphs.clear();
    fGlyphs.reserve(n + 1);
    for (std::vector<float>* v : {&yv.firstValues, &yv.verticalOffsets, &yv.thirdValues, &yv.residualAdvances}) {
        v->clear();
        v->reserve(n);
    }

    const std::vector<double> offsets = !lineRecord && kashida && engineRuns
                                            ? KashidaOffsets(glyphs, n, engineRuns, runCount, g.fJustificationStyle)
                                            : std::vector<double>(n + 1, 0.0);
    const double endShift = offsets[n];
    for (uint32_t i = 0; i < n; ++i) {
        const NQQeltoGlyph& gl = glyphs[i];
        fGlyphs.push_back(ShapedGlyph{gl.glyph, static_cast<float>(gl.x + offsets[i]), 0.0f});
        yv.firstValues.push_back(gl.extra[0]);
        yv.verticalOffsets.push_back(gl.yOffsetA + gl.yOffsetB);
        yv.thirdValues.push_back(gl.extra[2]);
    }
    // The end record: the missing glyph of the last run's font (of the first run of the text
    // when the engine gave back no run).
    TE::IFont* endFont = runCount && engineRuns ? FontOfRun(engineRuns[runCount - 1]) : (firstStyle ? firstStyle->GetFont() : nullptr);
    const double endX = list.EndPenX() + endShift;
    fGlyphs.push_back(ShapedGlyph{endFont ? endFont->GetMissingGlyph() : kNoGlyph, static_cast<float>(endX), 0.0f});

    if (firstTabWidth != 0.0f && lineRecord) {
        const double excess = list.EndPenX() + firstTabWidth - settings.width;
        if (excess > 0.0) {
            lineRecord->fTabOverflow = 1;
            firstTabWidth = static_cast<float>(firstTabWidth - excess);
        }
    }
    yv.firstTabWidth = firstTabWidth;

    // The engine's run division, in glyph order.
    uint32_t glyph = 0;
    for (uint32_t r = 0; r < runCount && engineRuns; ++r) {
        const NQQeltoRun& er = engineRuns[r];
        const auto* source = static_cast<const TextRun*>(er.styleHandle);
        if (!VX_ASSERT(source != nullptr, "TQ_GlyphLayout::RunShapingEngine: an output run without its run")) continue;
        const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(std::max(er.glyphCount, 0)), n - glyph);
        TextRun copy = *source;
        copy.fCharCount = static_cast<int32_t>(count);
        copy.fUnbreakableWithNext = er.runFlags;
        if (er.sizeScale != 1.0f && copy.fStyle) {
            if (TE::IDrawingStyle* clone = copy.fStyle->Clone()) {
                clone->SetPointSize(copy.fStyle->GetPointSize() * er.sizeScale);
                copy.SetStyle(clone);
            }
        }
        outRuns.push_back(copy);
        const bool justified = hasLine && (er.runFlags & kQeltoRunJustified);
        for (uint32_t i = glyph; i < glyph + count; ++i) {
            const double next = i + 1 < n ? glyphs[i + 1].x : list.EndPenX();
            yv.residualAdvances.push_back(justified ? static_cast<float>(next - glyphs[i].x - glyphs[i].extra[2]) : 0.0f);
        }
        glyph += count;
    }
    VX_ASSERT(glyph == n, "TQ_GlyphLayout::RunShapingEngine: the engine's runs do not cover its glyphs");
    fEngineRuns.clear();
    for (const TextRun& r : outRuns) fEngineRuns.emplace_back(r.fStyle, r.fCharCount);
    yv.residualAdvances.resize(n, 0.0f);

    if (hasLine && lineFlags) {
        const uint32_t grade = std::min(engine->GetLineGrade(), kMaxGrade);
        const uint32_t current = (*lineFlags >> kGradeShift) & kGradeMask;
        *lineFlags = (*lineFlags & ~(kGradeMask << kGradeShift)) | (std::max(grade, current) << kGradeShift);
    }
    if (yv.ownLevels) g.fShapingModePending = 1;
}

void TQ_GlyphLayout::RestoreCharacterRuns(const TE::UTF16String& text, std::vector<TextRun>& runs) {
    if (fEngineRuns.empty() || runs.size() != fEngineRuns.size() || !fCurrentMapping) return;
    for (size_t r = 0; r < runs.size(); ++r) {
        if (runs[r].fStyle != fEngineRuns[r].first || runs[r].fCharCount != fEngineRuns[r].second) return;
    }
    // Each character takes the run of its first glyph; a character without a glyph of its own
    // (a context character, one the engine dropped) takes the run before it.
    std::vector<int64_t> runEnds;
    int64_t total = 0;
    for (const TextRun& r : runs) runEnds.push_back(total += std::max(r.fCharCount, 0));
    const int64_t n = text.CodePointCount();
    const uint32_t mapped = fCurrentMapping->GetInputLength();
    std::vector<TextRun> restored;
    size_t previous = 0;
    for (int64_t i = 0; i < n; ++i) {
        size_t r = previous;
        if (static_cast<uint64_t>(i) < mapped) {
            uint32_t count = 0, glyph = 0;
            fCurrentMapping->InputToOutput(static_cast<uint32_t>(i), &count, &glyph);
            if (count > 0) {
                r = static_cast<size_t>(std::upper_bound(runEnds.begin(), runEnds.end(), int64_t{glyph}) - runEnds.begin());
                r = std::min(r, runs.size() - 1);
            }
        }
        if (restored.empty() || r != previous) {
            restored.push_back(runs[r]);
            restored.back().fCharCount = 0;
        }
        ++restored.back().fCharCount;
        previous = r;
    }
    if (restored.empty()) return;
    runs = std::move(restored);
    fEngineRuns.clear();
}
