#include "composer/TQGlobals.h"

#include "TEInterfaces.h"
#include "composer/TQDropCapTerms.h"
#include "composer/TQTableEdit.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int32_t kLanguageNameReserve = 160;

// The last paragraph whose levels were resolved on this thread: what the resolver was given and
// what it answered. Every line of a paragraph (each rebuilt by its own short-lived composer, or
// set after a recompose that began mid-paragraph) presents the same classes again, and resolving
// the whole paragraph per line made composing quadratic in the paragraph's length. The resolver
// answers from its inputs alone, so equal inputs reuse the answer bit for bit; an edited
// paragraph presents other classes, languages or direction and is resolved again.
//
// Gathering the classes still reads the whole paragraph per line. A paragraph of a story the
// module watches is therefore also known by where it stands and the text revision it was read
// at: while no edit has been heard of since, its text and styles are those it was resolved from,
// and its levels are taken without reading it again.
class ResolvedParagraph {
public:
    using Resolver = bool (*)(uint8_t, const int16_t*, uint8_t*, int16_t*, int32_t, const uint16_t*);

    // Copies the stored levels when the inputs match the stored ones.
    bool Reuse(Resolver resolver, uint8_t rightToLeft, const int16_t* classes, const uint16_t* languages, int32_t n,
               uint8_t* levels, int16_t* resolverOut) const {
        const size_t count = static_cast<size_t>(n);
        if (!fValid || resolver != fResolver || rightToLeft != fRightToLeft || count != fClasses.size()) return false;
        if (count > 0 && (std::memcmp(classes, fClasses.data(), count * sizeof(int16_t)) != 0 ||
                          std::memcmp(languages, fLanguages.data(), count * sizeof(uint16_t)) != 0)) {
            return false;
        }
        std::copy(fLevels.begin(), fLevels.end(), levels);
        std::copy(fResolverOut.begin(), fResolverOut.end(), resolverOut);
        return true;
    }

    void Store(Resolver resolver, uint8_t rightToLeft, const int16_t* classes, const uint16_t* languages, int32_t n,
               const uint8_t* levels, const int16_t* resolverOut) {
        const size_t count = static_cast<size_t>(n);
        fValid = false;
        fResolver = resolver;
        fRightToLeft = rightToLeft;
        try {
            fClasses.assign(classes, classes + count);
            fLanguages.assign(languages, languages + count);
            fLevels.assign(levels, levels + count);
            fResolverOut.assign(resolverOut, resolverOut + count);
        } catch (const std::bad_alloc&) {
            return;  // kept nothing: the next line resolves its paragraph again
        }
        fValid = true;
    }

    // Where a paragraph of a watched story stands and what it was resolved with.
    struct Place {
        UIDRef story;
        uint32_t start = 0;
        uint32_t length = 0;
        uint64_t revision = 0;
        uint8_t rightToLeft = 0;
        Resolver resolver = nullptr;
        bool (*characterClass)(uint32_t, TE::ILanguage*, uint16_t*) = nullptr;
        bool operator==(const Place&) const = default;
    };
    // Copies the stored levels when they were resolved for this place.
    bool ReuseAt(const Place& place, uint8_t* levels, int16_t* resolverOut) const {
        if (!fValid || !fPlaced || !(place == fPlace)) return false;
        std::copy(fLevels.begin(), fLevels.end(), levels);
        std::copy(fResolverOut.begin(), fResolverOut.end(), resolverOut);
        return true;
    }
    // The stored levels are those of this place (or of no known place).
    void SetPlace(const Place* place) {
        fPlaced = place != nullptr && fValid;
        if (fPlaced) fPlace = *place;
    }

    void Forget() { fValid = fPlaced = false; }

private:
    bool fValid = false;
    bool fPlaced = false;
    Place fPlace;
    Resolver fResolver = nullptr;
    uint8_t fRightToLeft = 0;
    std::vector<int16_t> fClasses;
    std::vector<uint16_t> fLanguages;
    std::vector<uint8_t> fLevels;
    std::vector<int16_t> fResolverOut;
};

thread_local ResolvedParagraph tResolvedParagraph;

// The classes the host gave for the characters of one chunk, in a small table by code point.
class ChunkClasses {
public:
    // True with the class of c when c was asked before and the host answered.
    bool Find(uint32_t c, uint16_t* cls) const {
        const Entry& e = fEntries[c % kSize];
        if (e.codePoint != c || !e.answered) return false;
        *cls = e.cls;
        return true;
    }
    // Keeps the host's answer for c; gives it back (false when the host gave no class).
    bool Add(uint32_t c, bool answered, uint16_t* cls) {
        fEntries[c % kSize] = Entry{c, answered ? *cls : uint16_t{0}, answered};
        return answered;
    }

private:
    static constexpr uint32_t kSize = 128;
    struct Entry {
        uint32_t codePoint = 0xFFFFFFFF;
        uint16_t cls = 0;
        bool answered = false;
    };
    Entry fEntries[kSize];
};

TQ_Globals::Services gServices;

// Alignment pair (lines, last line) of a style alignment 0 to 8.
void SplitAlignment(uint32_t style, uint32_t* lines, uint32_t* lastLine) {
    switch (style) {
        case 0: case 1: case 2: case 3: case 7: case 8: *lines = *lastLine = style; return;
        case 4: *lines = 3; *lastLine = 0; return;
        case 5: *lines = 3; *lastLine = 1; return;
        case 6: *lines = 3; *lastLine = 2; return;
        default: *lines = 3; *lastLine = 0; return;
    }
}

// The justification methods of the facet (0 to 6) as the engine numbers them.
uint32_t MapJustificationMethod(uint32_t method) {
    static constexpr uint32_t kMethods[] = {1, 2, 3, 5, 6, 7, 8};
    return method < std::size(kMethods) ? kMethods[method] : kMethods[0];
}

}  // namespace

TQ_Globals::TQ_Globals() { fHyphenationLanguageName.Reserve(kLanguageNameReserve); }

TQ_Globals::~TQ_Globals() {
    // A stored table's drop cap may outlive the settings it was composed with.
    if (fCurrentDropCap) TQDropCap::ForgetSettings(fCurrentDropCap);
    Reset();
}

void TQ_Globals::SetServices(const Services& services) { gServices = services; }
const TQ_Globals::Services& TQ_Globals::GetServices() { return gServices; }

uint32_t TQ_Globals::ShapingMappingKind() const {
    return fShapingInstance && gServices.mappingKind ? gServices.mappingKind(*fShapingInstance) : 0;
}

void TQ_Globals::Reset() {
    fHyphenationService = nullptr;
    fParagraphStyle = nullptr;
    fCompositionStyle = nullptr;
    fJustificationStyle = nullptr;
    fMojikumiTable = nullptr;
    fKinsokuTable = nullptr;
    fCalculatedTextUtils = nullptr;
    fRecomposeHelper = nullptr;
    fRebuildHelper = nullptr;
    fShapingInstance.reset();
    fBidiStart = -1;
}

TE::IComposeHelperBase* TQ_Globals::ActiveHelper() const {
    if (fRecomposeHelper) return fRecomposeHelper;
    return fRebuildHelper;
}

void TQ_Globals::Setup(TE::IRebuildHelper* rebuildHelper, uint32_t composerKind) {
    fComposerKind = composerKind;
    fRebuildHelper = rebuildHelper;
    TE::IComposeHelperBase* helper = ActiveHelper();
    if (!helper) return;

    // The request.
    uint32_t parcelKey = 0;
    int32_t start;
    if (rebuildHelper) {
        start = rebuildHelper->GetRebuildStart();
        if (TE::IWaxLine* line = rebuildHelper->GetWaxLine()) line->GetParcelKey(&parcelKey);
    } else {
        start = fRecomposeHelper->GetComposeStart();
        fRecomposeHelper->GetParcelKey(&parcelKey);
    }
    const int32_t paragraphStart = helper->GetParagraphStart();
    const int32_t paragraphLength = helper->GetParagraphLength();
    const int32_t rangeStart = helper->GetTextRangeStart();
    const int32_t textLength = helper->GetTextLength();
    TE::IComposeScanner* scanner = helper->GetComposeScanner();
    fVertical = helper->IsVertical() ? 1 : 0;
    TE::ITextOptions* options = helper->GetTextOptions();
    fCalculatedTextUtils = helper->GetCalculatedTextUtils();
    fFootnoteHandler = helper->GetFootnoteHandler();

    // The start parcel.
    double measure;
    if (rebuildHelper) {
        fParcelYScale = rebuildHelper->GetParcelYScale(rebuildHelper->GetParcelId());
        measure = rebuildHelper->GetParcelMeasure();
    } else {
        fParcelYScale = fRecomposeHelper->GetParcelYScale(fRecomposeHelper->GetParcelId(parcelKey));
        measure = fRecomposeHelper->GetParcelMeasure(parcelKey);
    }

    // A request at the end of the text takes the style of the last character.
    int32_t position = start;
    if (start != rangeStart && start + 1 >= textLength) position = start - 1;
    fParagraphStyle = scanner ? scanner->GetDrawingStyle(position, 0, 0) : nullptr;
    fParcelKey = parcelKey;
    fCachedParagraphFlag = kParagraphFlagUnasked;
    fCompositionStyle = fParagraphStyle ? fParagraphStyle->GetCompositionStyle() : nullptr;
    fParagraphStart = static_cast<uint32_t>(paragraphStart);
    fParagraphStartExtent = 0;

    // Composition facet.
    TE::ICompositionStyle* composition = fCompositionStyle;
    uint32_t styleAlignment = 0;
    if (composition) {
        fCompositionOption25 = composition->GetParagraphRuleMode(true) == 2 ? 0 : (composition->GetCompositionSwitch() ? 1 : 0);
        fLeftIndent = composition->GetLeftIndent();
        fFirstLineIndent = std::max(-fLeftIndent, composition->GetFirstLineIndent());
        fRightIndent = composition->GetRightIndent();
        fPendingEndIndent = composition->GetExtraIndent();
        styleAlignment = composition->GetAlignment();
    } else {
        fCompositionOption25 = 0;
        fLeftIndent = fFirstLineIndent = fRightIndent = fPendingEndIndent = 0.0;
    }
    fRightToLeft = 0;
    if (composerKind == TE::kComplexScriptComposer && composition && composition->IsRightToLeft()) {
        fRightToLeft = 1;
        fFirstLineIndent = std::max(-fRightIndent, composition->GetFirstLineIndent());
    }
    SplitAlignment(styleAlignment, &fAlignment, &fLastLineAlignment);

    // Edge alignment and text options. A request without text options has no edge amounts and
    // the constructed option switches, not those of the request before it.
    if (!options || (composition && composition->GetParagraphSwitch())) {
        fEdgeTableId = 0;
        fEdgeAlignmentOff = 1;
        fEdgeBaseSize = 12.0;
        fTextOption3 = 0;
    } else {
        if (options->IsTableId547()) {
            fEdgeTableId = 0;
            fEdgeAlignmentOff = 1;
        } else {
            fEdgeTableId = options->GetTableId();
            fEdgeAlignmentOff = 0;
        }
        fEdgeBaseSize = options->GetBaseSize();
        fTextOption3 = options->GetOption3() ? 1 : 0;
    }
    fEdgeOffEnd = fEdgeOffStart = 0;
    fJustifySplitLines = (!options || options->GetOption4()) ? 1 : 0;
    fTextOption5 = (!options || options->GetOption5()) ? 1 : 0;
    fTextOption6 = (!options || options->GetOption6()) ? 1 : 0;
    fFullWidthForms = (!options || options->GetOption7()) ? 1 : 0;
    fInRebuildPass = 0;
    fParagraphStartClass = 1;

    // Hyphenation and justification; a style without a hyphenation facet gives zeros, not the
    // previous request's numbers.
    TE::IHyphenationStyle* hyphenation = fParagraphStyle ? fParagraphStyle->GetHyphenationStyle() : nullptr;
    fHyphenMinWord = hyphenation ? hyphenation->GetMinimumWordLength() : 0;
    fHyphenAfterFirst = hyphenation ? hyphenation->GetAfterFirst() : 0;
    fHyphenBeforeLast = hyphenation ? hyphenation->GetBeforeLast() : 0;
    fHyphenationMode = hyphenation ? hyphenation->GetHyphenationMode() : 0;
    fHyphenationSetting6 = hyphenation ? hyphenation->GetHyphenatorOption() : 0;
    fHyphenMaxEdge = std::max(fHyphenAfterFirst, fHyphenBeforeLast);
    fJustificationStyle = fParagraphStyle ? fParagraphStyle->GetJustificationStyle() : nullptr;
    fJustificationRanges.FromStyle(fJustificationStyle);
    fJustificationMethod = MapJustificationMethod(fJustificationStyle ? fJustificationStyle->GetJustificationMethod() : 0);
    fRunMetricsMaximum = 0.0;

    // The Japanese settings.
    fJapaneseOption8 = fJapaneseOption9 = fJapaneseOption10 = 0.0;
    fLineFactorVertical = fLineFactorHorizontal = fParcelMeasure = 0.0;
    fGridValue = fVerticalValue1 = 0;
    fGridAlignment = fHangingMode = 0;
    fGridOn = fVerticalOption2 = fIdeographicSpaceIsSpace = fMojikumiOption20 = 0;
    if (composerKind == TE::kJapaneseComposer) {
        if (options) {
            fJapaneseOption8 = options->GetRealOption8();
            fJapaneseOption9 = options->GetRealOption9();
            fJapaneseOption10 = options->GetRealOption10();
            fLineFactorHorizontal = options->GetRealOption11();
            fLineFactorVertical = options->GetRealOption12();
        }
        fParcelMeasure = measure;
        if (measure == 0.0 && fParagraphStyle) fParcelMeasure = fParagraphStyle->GetLeading();
        if (TE::IGridRelatedStyle* grid = fParagraphStyle ? fParagraphStyle->GetGridRelatedStyle() : nullptr) {
            fGridValue = grid->GetGridCount();
            fGridOn = grid->IsGridOn() ? 1 : 0;
        }
        if (TE::IMojikumiStyle* mojikumi = fParagraphStyle ? fParagraphStyle->GetMojikumiStyle() : nullptr) {
            fGridAlignment = mojikumi->GetGridAlignment();
            fHangingMode = mojikumi->GetMojikumiKind();
            fIdeographicSpaceIsSpace = mojikumi->GetMojikumiSwitchA() ? 1 : 0;
            fMojikumiOption20 = mojikumi->GetMojikumiSwitchB() ? 1 : 0;
        }
        if (TE::IVerticalRelatedStyle* vertical = fParagraphStyle ? fParagraphStyle->GetVerticalRelatedStyle() : nullptr) {
            fVerticalValue1 = vertical->GetVerticalCount();
            fVerticalOption2 = vertical->GetVerticalFlag() ? 1 : 0;
        }
    }

    // Footnotes, bullets and numbering.
    if (fFootnoteHandler) fFootnoteHandler->Reset();
    fBNTextOffset = 0.0;
    fBNType = 0;
    if (start == paragraphStart && paragraphStart != textLength - 1 && fParagraphStyle) {
        if (TE::IBNDrawingStyle* bn = fParagraphStyle->GetBNDrawingStyle()) fBNType = bn->GetBNType();
    }

    // The document's compose preference.
    fDocumentPreference = TQTableEdit::ReadDocumentPreference(scanner, fCompositionStyle) ? 1 : 0;

    // The complex-script composer's shaping instance and paragraph levels.
    if (composerKind == TE::kComplexScriptComposer) {
        if (!fShapingInstance) {
            if (rebuildHelper) rebuildHelper->GetShaperId();
            if (gServices.makeShapingInstance) fShapingInstance = gServices.makeShapingInstance();
        }
        // A rebuild sets the mode of the instance, also of one made just now: the rebuilt line's
        // carried state selects mode 0, else 1.
        if (fShapingInstance && rebuildHelper && gServices.setEngineMode) {
            TE::IWaxLine* line = rebuildHelper->GetWaxLine();
            gServices.setEngineMode(*fShapingInstance, line && line->GetCarriedState() ? 0 : 1);
        }
        ResolveBidiLevels(scanner, fParagraphStart, static_cast<uint32_t>(std::max(paragraphLength, 0)));
    }
}

void TQ_LinebreakGlobals::SetupForRecompose(TE::IRecomposeHelper* helper, uint32_t composerKind) {
    TE::IComposeScanner* scanner = helper->GetComposeScanner();
    if (helper->GetComposeStart() == helper->GetParagraphStart() && scanner &&
        scanner->CheckStartPosition(helper->GetParagraphStart())) {
        helper->QueryCancel();
    }
    fRecomposeHelper = helper;
    Setup(nullptr, composerKind);
    fAcrossParcelSuspended = 1;

    fGridSetting3 = 0;
    fGridFree = 1;
    if (TE::IGridRelatedStyle* grid = fParagraphStyle ? fParagraphStyle->GetGridRelatedStyle() : nullptr) {
        fGridSetting3 = grid->GetGridMode();
        if (grid->GetGridSwitch()) {
            fGridFree = 0;
        } else if (grid->GetGridCount() > 0 && grid->IsGridOn()) {
            fGridFree = 0;
        }
    }

    fHyphenationZone = fHyphenWeight8 = fHyphenWeight9 = 0.0;
    fHyphenOption10Penalty = fAcrossParcelHyphenPenalty = 0.0;
    fConsecutiveHyphenLimit = 0;
    if (TE::IHyphenationStyle* h = fParagraphStyle ? fParagraphStyle->GetHyphenationStyle() : nullptr) {
        fHyphenationZone = h->GetHyphenationValue();
        fConsecutiveHyphenLimit = static_cast<uint32_t>(h->GetConsecutiveHyphenLimit());
        fHyphenWeight8 = h->GetHyphenPenaltyWeight();
        fHyphenWeight9 = h->GetSecondPenaltyWeight();
        fHyphenOption10Penalty = h->IsFirstPenaltySwitchOn() ? 99900.0 : 0.0;
        fAcrossParcelHyphenPenalty = h->IsSecondPenaltySwitchOn() ? 99900.0 : 0.0;
    }

    fLinebreakLimitA = fLinebreakLimitB = 1;
    fParagraphEndRule = 0;
    if (fCompositionStyle) {
        const uint32_t alignment = fCompositionStyle->GetAlignment();
        if (alignment <= 2 || alignment == 7 || alignment == 8) fParagraphEndRule = fCompositionStyle->GetParagraphEndRule();
    }

    fWordSpacingInverse = 1.0;
    if (fJustificationStyle) {
        double desired = 0.0;
        fJustificationStyle->GetWordSpacing(nullptr, &desired, nullptr);
        if (desired > 0.001) fWordSpacingInverse = 1.0 / desired;
    }
}

void TQ_Globals::ResolveBidiLevels(TE::IComposeScanner* scanner, uint32_t paragraphStart, uint32_t n) {
    if (fBidiRequest < 0) {
        fBidiStart = -1;
        return;
    }
    if (fBidiRequest == fBidiStart) return;
    const Services& services = gServices;
    fBidiStart = -1;
    if (!scanner || !services.characterClass || !services.resolveDirections) return;

    // Every buffer must hold the paragraph, or the pass is skipped (paragraph direction).
    const int32_t count = n >= static_cast<uint32_t>(TQ_HostBuffer<int16_t>::kMaxCount) ? -1 : static_cast<int32_t>(n + 1);
    if (fBidiClasses.Resize(count) != 0 || fBidiLanguages.Resize(count) != 0 || fBidiLevels.Resize(count) != 0 ||
        fBidiResolverOut.Resize(count) != 0) {
        return;
    }

    // The revision is read before the text: an edit heard of while the text is read makes what
    // was read count for the old revision, never for the new one.
    ResolvedParagraph& last = tResolvedParagraph;
    const TQTableEdit::StoryBinding story = TQTableEdit::ResolveStory(scanner, fCompositionStyle);
    const bool watched = !story.story.IsNull() && story.strandUID != 0;
    const ResolvedParagraph::Place place{story.story,   paragraphStart, n, TQTableEdit::TextRevision(), fRightToLeft,
                                         services.resolveDirections, services.characterClass};
    if (watched && last.ReuseAt(place, fBidiLevels.Data(), fBidiResolverOut.Data())) {
        fBidiStart = static_cast<int32_t>(paragraphStart);
        return;
    }

    uint32_t k = 0;
    while (k < n) {
        TE::IDrawingStyle* style = nullptr;
        int32_t chunk = 0;
        TE::ITextIterator* it = scanner->GetTextChunk(static_cast<int32_t>(paragraphStart + k), &style, &chunk);
        // A chunk that yields no character would never move the walk on.
        if (!it || chunk < 1) break;
        const uint32_t take = std::min<uint32_t>(static_cast<uint32_t>(chunk), n - k);

        uint32_t override = 0;
        uint32_t digits = 1;
        if (TE::IDrawingStyleYV* yv = style ? style->GetDrawingStyleYV() : nullptr) {
            override = yv->GetCharacterDirection();
            digits = yv->GetDigitType();
        }
        TE::ILanguage* language = nullptr;
        if (TE::IHyphenationStyle* h = style ? style->GetHyphenationStyle() : nullptr) language = h->GetLanguage();
        const uint16_t languageId = language ? static_cast<uint16_t>(language->GetID()) : 0;
        const uint32_t languageCode = language ? language->GetLanguageCode() : 0;

        // A chunk has one language, so a character's class is asked of the host once per chunk.
        ChunkClasses known;
        uint32_t taken = 0;
        for (; taken < take && !it->AtEnd(); ++taken) {
            const uint32_t c = it->Current();
            uint16_t cls;
            if (override == 1) {
                cls = 1;
            } else if (override == 2) {
                cls = 4;
            } else if (!known.Find(c, &cls) && !known.Add(c, services.characterClass(c, language, &cls), &cls)) {
                cls = 1;
            } else if (cls == 9 && (digits == 3 || digits == 4 || (digits == 1 && (languageCode == 1 || languageCode == 16)))) {
                cls = 12;
            }
            switch (c) {
                case 0x07: case 0x08: case 0x09: case 0x0D: case 0x16: case 0x17: cls = 16; break;
                default: break;
            }
            fBidiLanguages[static_cast<int32_t>(k)] = languageId;
            fBidiClasses[static_cast<int32_t>(k)] = static_cast<int16_t>(cls);
            ++k;
            it->Increment();
        }
        if (taken == 0) break;
    }
    // Chunks that ended before the paragraph did leave no levels for the rest of it.
    if (k < n) return;
    const int32_t length = static_cast<int32_t>(n);
    if (!last.Reuse(services.resolveDirections, fRightToLeft, fBidiClasses.Data(), fBidiLanguages.Data(), length,
                    fBidiLevels.Data(), fBidiResolverOut.Data())) {
        if (!services.resolveDirections(fRightToLeft, fBidiClasses.Data(), fBidiLevels.Data(), fBidiResolverOut.Data(),
                                        length, fBidiLanguages.Data())) {
            last.Forget();
            return;
        }
        last.Store(services.resolveDirections, fRightToLeft, fBidiClasses.Data(), fBidiLanguages.Data(), length,
                   fBidiLevels.Data(), fBidiResolverOut.Data());
    }
    last.SetPlace(watched ? &place : nullptr);
    fBidiStart = static_cast<int32_t>(paragraphStart);
}
