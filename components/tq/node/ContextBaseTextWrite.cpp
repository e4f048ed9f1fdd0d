// The text leaf on its line after the break: its place on the line (tabs, natural aki, origins
// set from outside) and the writing of its glyphs into the host's wax runs through the wax
// builder.
#include "node/ContextBaseText.h"

#include "TEDrawingStyle.h"
#include "TEJapaneseFacets.h"
#include "TEWaxBuilder.h"
#include "VXAssert.h"
#include "composer/TQGlobals.h"
#include "japanese/KentenAdorner.h"
#include "shaping/TQGlyphLayout.h"
#include "TextRunPosition.h"

#include <algorithm>

namespace {

bool IsRotated(const TextRun& run) { return (run.fFlags & (TextRun::kUpright | TextRun::kUprightRoman)) != 0; }
bool HasEqualAdvances(const TextRun& run) { return (run.fFlags & TextRun::kEqualAdvances) != 0; }

// The object of an inline-object character: its value record when that holds an object.
const TQBreakIndex::Value* InlineObjectAt(const TQBreakIndex& index, int32_t position) {
    const TQBreakIndex::Value* value = index.ValueAt(position);
    return value && value->word != 0 ? value : nullptr;
}

// The builder receives the value record as the object record it describes ({u32 id, f64 advance}).
const InlineObjectRecord* AsObjectRecord(const TQBreakIndex::Value* value) {
    return reinterpret_cast<const InlineObjectRecord*>(value);
}

}  // namespace

// ----- positioning ----------------------------------------------------------------------------

void Context_BaseText::Position(LineRecord* lineRecord, double x) {
    TQ_Globals* settings = Settings();
    // The shaping engine has placed the tabs of complex-script text.
    if (settings && settings->fComposerKind == 3) return;
    EnsureShaped();
    // Asked even without a tab: a paragraph's first line can align as a whole on its first
    // stop's character, which only the aligner can tell.
    TabAligner::ApplyTabsInContext(fLayout.get(), x, &fText, lineRecord, this);
    MeasureShapedWidth();
}

void Context_BaseText::SetCharOrigins(const double* pairs) {
    if (!pairs) return;
    EnsureShaped();
    const int32_t n = TextCount();
    // An empty leaf has no first or last character to take the offsets.
    if (n < 1) return;
    fLayout->fFirstOrigin = pairs[0];
    fLayout->fLastOrigin = pairs[2 * (n - 1) + 1];
    fLayout->ApplyGlyphAdjustments(0, pairs, n);
    MeasureShapedWidth();
}

double Context_BaseText::GetEndOrigin(double* overhang) {
    const int32_t n = TextCount();
    if (overhang) {
        *overhang = 0.0;
        if (n >= 1) {
            const int32_t last = n - 1;
            const double spacing =
                static_cast<size_t>(last) < fLayout->fSpacing.size() ? fLayout->fSpacing[static_cast<size_t>(last)] : 0.0;
            *overhang = fLayout->WidthBetween(static_cast<uint32_t>(last), static_cast<uint32_t>(n)) -
                        fLayout->SavedAdvanceAt(last) - spacing;
        }
    }
    return fLayout->fLastOrigin;
}

// ----- writing --------------------------------------------------------------------------------

bool Context_BaseText::RunsWriteAlike(TE::IDrawingStyle* a, TE::IDrawingStyle* b, bool japanese) {
    if (!a || !b) return a == b;
    if (a->Equals(b)) return true;
    if (!a->EqualsForRun(b)) return false;
    if (!japanese) return true;
    TE::IKentenRubyStyle* ka = a->GetKentenRubyStyle();
    TE::IKentenRubyStyle* kb = b->GetKentenRubyStyle();
    if (ka && kb) {
        if (!ka->EqualsKentenKind(kb)) return false;
        if (!ka->HasNoKenten() && !ka->EqualsKenten(kb)) return false;
        if (ka->HasRuby() != kb->HasRuby()) return false;
        if (ka->HasRuby() && !ka->EqualsRuby(kb)) return false;
    } else if (ka || kb) {
        return false;
    }
    TE::IMojikumiStyle* ma = a->GetMojikumiStyle();
    TE::IMojikumiStyle* mb = b->GetMojikumiStyle();
    if (!ma || !mb) return ma == mb;
    return ma->GetGlyphTransformValue() == mb->GetGlyphTransformValue() && ma->GetTsume() == mb->GetTsume() &&
           ma->GetMojikumiReal() == mb->GetMojikumiReal() && ma->GetMojikumiFlag() == mb->GetMojikumiFlag();
}

namespace {

// Walks the leaf's runs beside its characters (or glyphs) and says where a new host wax run
// begins. A text whose runs end early goes on in the last run's style.
class RunWalk {
public:
    RunWalk(Context_BaseText& leaf, TE::IWaxBuilder* builder, bool complex)
        : fLeaf(leaf), fRuns(leaf.fRuns), fBuilder(builder), fComplex(complex) {}

    void Begin() {
        fLeaf.fRunIndex = 1;
        fLeaf.fRunOffset = 0;
        fLeaf.fPosition = 0;
        fPrevious = 0;
        SetStyle(fRuns[0]);
        fRemaining = fRuns[0].fCharCount;
    }

    // Makes room for the unit at index i; *newRun is set when a run boundary began a wax run.
    void Reach(int32_t i, int32_t units, bool* newRun) {
        while (fRemaining < 1) {
            if (static_cast<size_t>(fLeaf.fRunIndex) >= fRuns.size()) {
                // No run is left: the rest is written in the last one's style.
                fRemaining = units - i;
                return;
            }
            const size_t k = static_cast<size_t>(fLeaf.fRunIndex);
            fRemaining += fRuns[k].fCharCount;
            if (Differs(fRuns[fPrevious], fRuns[k])) {
                fBuilder->FinishRun();
                *newRun = true;
                fLeaf.fRunOffset = static_cast<int32_t>(k);
            }
            fLeaf.fRunIndex += 1;
            SetStyle(fRuns[k]);
            fPrevious = k;
        }
    }

    void Take(int32_t n) { fRemaining -= n; }
    int32_t CurrentRun() const { return std::max(0, fLeaf.fRunIndex - 1); }

private:
    void SetStyle(const TextRun& run) {
        fBuilder->SetDrawingStyle(run.fStyle, IsRotated(run), HasEqualAdvances(run));
    }
    bool Differs(const TextRun& a, const TextRun& b) const {
        if (!fLeaf.RunsWriteAlike(a.fStyle, b.fStyle, fLeaf.fJapanese != 0)) return true;
        if (IsRotated(a) != IsRotated(b) || HasEqualAdvances(a) != HasEqualAdvances(b)) return true;
        if (HasEqualAdvances(a) && HasEqualAdvances(b) && a.fCommonAdvance != b.fCommonAdvance) return true;
        return fComplex && a.fUnbreakableWithNext != b.fUnbreakableWithNext;
    }

    Context_BaseText& fLeaf;
    std::vector<TextRun>& fRuns;
    TE::IWaxBuilder* fBuilder;
    bool fComplex;
    size_t fPrevious = 0;
    int32_t fRemaining = 0;
};

}  // namespace

void Context_BaseText::WriteToWax(double* origin, TE::IWaxBuilder* builder) {
    if (!origin || !builder) return;
    // A leaf without runs has no styled text to write.
    if (fRuns.empty() || TextCount() == 0) return;
    EnsureShaped();
    auto& glyphs = fLayout->fGlyphs;
    if (fComplexScript) {
        const int32_t count = std::min<int32_t>(UnitCount(), static_cast<int32_t>(glyphs.size()) - 1);
        if (count < 0) return;
        origin[0] += glyphs[0].GetX();
        // The shaping engine's per-glyph words go on to the host as they are.
        const TQ_GlyphLayoutYVData* yv = fLayout->fYVData.get();
        auto words = [&](const std::vector<float>& v) {
            return yv && !v.empty() ? reinterpret_cast<const uint32_t*>(v.data()) : nullptr;
        };
        builder->SetShapedGlyphs(this, origin[0], glyphs.data(), nullptr, fLastOnLine != 0,
                                 yv ? words(yv->firstValues) : nullptr, yv ? words(yv->verticalOffsets) : nullptr,
                                 yv ? words(yv->thirdValues) : nullptr, fLayout->fCurrentMapping, TextCount(), count);
        origin[0] = WriteUnits(builder, count, false);
        return;
    }
    const int32_t n = TextCount();
    bool hasKenten = false;
    if (fJapanese) {
        for (size_t r = 0; r < fRuns.size(); ++r) {
            TE::IKentenRubyStyle* kenten = fRuns[r].fStyle ? fRuns[r].fStyle->GetKentenRubyStyle() : nullptr;
            if (kenten && !kenten->HasNoKenten()) {
                KentenAdorner::CreateForRun(this, static_cast<int32_t>(r));
                hasKenten = true;
            }
        }
    }
    // Every character has its record and the end record follows.
    if (!VX_ASSERT(glyphs.size() > static_cast<size_t>(n), "Context_BaseText::WriteToWax: a layout without its records"))
        return;
    const float* spacing = fJapanese && !fLayout->fSpacing.empty() ? fLayout->fSpacing.data() : nullptr;
    builder->SetGlyphs(this, origin[0], glyphs.data(), spacing, fLastOnLine != 0);
    origin[0] = WriteUnits(builder, n, hasKenten);
}

// Walks the characters (complex-script text: the glyphs) of the leaf into host wax runs and
// answers the pen x after the last one.
double Context_BaseText::WriteUnits(TE::IWaxBuilder* builder, int32_t count, bool hasKenten) {
    const bool complex = fComplexScript != 0;
    auto& glyphs = fLayout->fGlyphs;
    RunWalk walk(*this, builder, complex);
    walk.Begin();
    bool newRun = true;
    const TQBreakIndex& index = fLayout->fBreakIndex;
    TEInputOutputMapping* mapping = fLayout->fCurrentMapping;
    for (int32_t i = 0; i < count; ++i) {
        walk.Reach(i, count, &newRun);
        if (newRun) fPosition = i;
        const uint32_t c = complex ? UnitChar(i) : static_cast<uint32_t>(fText[i]);
        const int32_t e = index.ExpandedCountAt(i);
        auto step = [&](bool began) {
            newRun = false;
            if (began) fPosition = i;
        };
        // Kenten marks are placed per wax run: a cluster or a special tab among them starts a
        // run of its own.
        auto finishForKenten = [&] {
            if (!hasKenten) return;
            builder->FinishRun();
            fPosition = i;
        };
        if (e >= 1) {
            finishForKenten();
            TextRunPosition at{&fRuns, walk.CurrentRun(), 0};
            newRun = builder->WriteExpandedCharacter(&at, e, index.ExpansionFlagAt(i) != 0);
            walk.Take(e);
            i += e - 1;
            continue;
        }
        switch (c) {
        case 0x000D:
        case 0x000A:
            walk.Take(1);
            newRun = builder->WriteLineEnd();
            break;
        case 0x0009:
            walk.Take(1);
            step(builder->WriteTab());
            break;
        case 0x0008:
            finishForKenten();
            walk.Take(1);
            step(builder->WriteSpecialTab());
            break;
        case 0x2063:
        case 0xFFFC: {
            // A complex-script glyph finds its object at the character it came from.
            uint32_t n = 1, character = static_cast<uint32_t>(i);
            if (complex && mapping) mapping->OutputToInput(static_cast<uint32_t>(i), &n, &character, 0);
            if (const TQBreakIndex::Value* object = InlineObjectAt(index, static_cast<int32_t>(character) + 1)) {
                builder->FinishRun();
                fPosition = i;
                builder->WriteInlineObject(AsObjectRecord(object));
                walk.Take(1);
                newRun = true;
            } else {
                walk.Take(1);
                step(builder->WriteGlyph());
            }
            break;
        }
        default:
            if (complex && (c == 0x0004 || c == 0x0018 || c == 0x0019)) builder->MarkSpecialCharacter(true);
            if (!complex && i > 0 && i + fAppendedCount < count &&
                glyphs[static_cast<size_t>(i)].y != glyphs[static_cast<size_t>(i) - 1].y) {
                // A glyph raised or lowered against the one before it starts a run of its own.
                builder->FinishRun();
                fPosition = i;
                walk.Take(1);
                newRun = builder->WriteGlyph();
            } else {
                walk.Take(1);
                step(builder->WriteGlyph());
            }
            break;
        }
    }
    if (newRun) fPosition = count;
    const double x = fAppendedCount != 0 ? builder->FinishRunWithCluster(fAppendedCount) : builder->FinishRun();
    builder->ClearGlyphs();
    return x;
}
