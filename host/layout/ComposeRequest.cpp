#include "layout/ComposeRequest.h"

#include "VXInterfaceIDs.h"
#include "attributes/AttributeSet.h"
#include "fonts/KerningServices.h"
#include "hyphenation/HostLanguages.h"
#include "layout/LineSpace.h"

#include <algorithm>

namespace host {

namespace {

// Walks the chain's lines in text order.
class LineIterator final : public IWaxLineIterator {
public:
    explicit LineIterator(const TextChain& chain) : fLines(chain.lines) {}
    ::IWaxLine* SeekTo(int32_t pos) override {
        fIndex = fLines.size();
        for (size_t i = 0; i < fLines.size(); ++i)
            if (pos >= fLines[i]->textStart && pos < fLines[i]->TextEnd()) fIndex = i;
        return Current();
    }
    ::IWaxLine* Current() override { return fIndex < fLines.size() ? fLines[fIndex].get() : nullptr; }
    ::IWaxLine* Next() override {
        if (fIndex < fLines.size()) ++fIndex;
        return Current();
    }

private:
    const std::vector<WaxLineRef>& fLines;
    size_t fIndex = 0;
};

VXRect ToVXRect(const Rect& r) { return VXRect(r.left, r.top, r.right, r.bottom); }

// The hyphen history of the line that ends at pos: bit i set when the line i lines above it
// ended with a hyphen (bit 0: that line), over the last 8 lines of that line's paragraph, which
// starts at paragraphStart. Lines of earlier paragraphs count for nothing.
uint8_t HyphenHistoryBefore(const TextChain& chain, int32_t pos, int32_t paragraphStart) {
    uint8_t history = 0;
    int bit = 0;
    for (auto it = chain.lines.rbegin(); it != chain.lines.rend() && bit < 8; ++it) {
        const WaxLine& line = **it;
        if (line.TextEnd() > pos) continue;
        if (line.textStart < paragraphStart) break;
        if (line.hyphenated) history = static_cast<uint8_t>(history | (1u << bit));
        ++bit;
    }
    return history;
}

}  // namespace

ComposeRequest::ComposeRequest(Document& document, TextChain& chain, int32_t composeStart,
                               const ComposeSettings& settings)
    : fDocument(document),
      fChain(chain),
      fStory(*chain.story),
      fSettings(settings),
      fComposeStart(std::clamp(composeStart, 0, std::max(chain.story->GetLength() - 1, 0))),
      fParagraph(chain.story->GetParagraph(fComposeStart)),
      fLineStart(fComposeStart),
      fPreviousLineStart(fComposeStart),
      fScanner(new ComposeScanner(*chain.story)),
      fTextModel(fScanner->AsUnknown(), IID_ITEXTMODEL),
      fFitter(document, chain, 0) {
    // Composition goes on below the line that ends where it starts, in that line's parcel. That
    // line is the current line: the line before the first one composed, whose heights, alignment,
    // indent-to-here and carried drop-cap items the composer carries on from.
    std::vector<Parcel*> parcels = chain.Parcels();
    if (WaxLine* before = chain.LineBefore(fComposeStart)) {
        fCurrentLine = before;
        fStartKey = before->parcelKey;
        fStartY = before->y;
        fPreviousLineStart = before->textStart;
        fStartLineState =
            HyphenHistoryBefore(chain, fComposeStart, chain.story->GetParagraph(before->textStart).start);
    } else if (!parcels.empty()) {
        fStartKey = parcels.front()->key;
        fStartY = LineBounds(*parcels.front()).top;
    }
    fFitter.SetStartKey(fStartKey);
    fScanner->SetComposingFromParagraphStart(fComposeStart == fParagraph.start);
    // The frame the composition starts in sets the direction of its text.
    for (const Parcel* parcel : parcels)
        if (parcel->key == fStartKey && parcel->frame && parcel->frame->vertical) fSettings.vertical = true;
    for (const OwnedItemInfo& item : fStory.GetOwnedItems())
        if (item.fPosition >= fParagraph.start && item.fPosition < fParagraph.start + fParagraph.length)
            fOwnedItems.push_back(item);
}

ComposeRequest::~ComposeRequest() { fScanner->Release(); }

IVXUnknown* ComposeRequest::QueryInterface(VXInterfaceID iid) {
    if (iid != IID_ICOMPOSEREQUEST && iid != IID_IBOSS) return nullptr;
    AddRef();
    return this;
}

ITextPreferences* ComposeRequest::GetTextPreferences() {
    return fDocument.GetTextOptionObjects().GetTextPreferences();
}

IEdgeAlignmentOptions* ComposeRequest::GetEdgeAlignmentOptions() {
    return fDocument.GetTextOptionObjects().GetEdgeAlignmentOptions();
}

IWaxLineIterator* ComposeRequest::NewWaxLineIterator() { return new LineIterator(fChain); }

bool16 ComposeRequest::GetParcelFlag(ParcelKey key) const {
    return fDocument.FindParcel(key.Get()) ? 1 : 0;
}

VXReal ComposeRequest::GetParcelMeasure(ParcelKey key) const {
    const Parcel* parcel = fDocument.FindParcel(key.Get());
    return parcel ? parcel->measure : 0.0;
}

bool16 ComposeRequest::GetParagraphFlag(ParcelKey) const { return fSettings.paragraphFlag ? 1 : 0; }

bool16 ComposeRequest::RequiresSingleLineMode(int32_t start, int32_t end) const {
    for (const auto& [from, to] : fSettings.singleLineRanges)
        if (from < std::max(end, start + 1) && to > start) return 1;
    return 0;
}

bool16 ComposeRequest::AdjustComposeStart() {
    const int32_t to = fSettings.adjustedComposeStart;
    if (to < fParagraph.start || to >= fParagraph.start + fParagraph.length) return 0;
    fComposeStart = to;
    fLineStart = to;
    return 1;
}

void ComposeRequest::GetParcelId(ParcelKey key, VXUID* id) const {
    const Parcel* parcel = fDocument.FindParcel(key.Get());
    if (id) *id = parcel && parcel->frame ? parcel->frame->GetUID() : kInvalidUID;
}

VXRect ComposeRequest::GetParcelBounds(ParcelKey key) const {
    const Parcel* parcel = fDocument.FindParcel(key.Get());
    return parcel ? ToVXRect(LineBounds(*parcel)) : VXRect();
}

bool16 ComposeRequest::GetLineBands(VXReal width, VXReal heightMetric, VXReal height,
                                    uint32_t gridMode, VXReal gridOffset, uint32_t alignmentMode,
                                    VXReal leading, VXReal characterAlignmentOffset, VXReal below,
                                    uint32_t lineCounter, bool16 plainLine, ParcelKey* key, VXReal* y, uint32_t* heightKind,
                                    std::vector<VXRect>* bands, bool16* firstBaselineMark,
                                    bool16* pageSideDependent, VXReal* columnLeft,
                                    VXReal* columnRight) {
    BandQuestion q;
    q.width = ToDouble(width);
    q.height = ToDouble(height);
    q.parcelKey = key ? key->Get() : 0;
    q.y = y ? ToDouble(*y) : 0.0;
    q.heightKind = heightKind ? *heightKind : 0;
    q.heightMetric = ToDouble(heightMetric);
    q.leading = ToDouble(leading);
    q.below = ToDouble(below);
    q.gridMode = gridMode;
    q.gridOffset = ToDouble(gridOffset);
    q.alignmentMode = alignmentMode;
    q.charAlignOffset = ToDouble(characterAlignmentOffset);
    q.lineCounter = lineCounter;
    q.plainLine = plainLine != 0;
    BandAnswer a = fFitter.Ask(q);
    if (key) *key = ParcelKey(a.parcelKey);
    if (y) *y = a.y;
    if (heightKind) *heightKind = a.heightKind;
    if (firstBaselineMark) *firstBaselineMark = a.firstBaselineMark;
    if (pageSideDependent) *pageSideDependent = a.pageSideDependent;
    if (bands) bands->clear();
    if (a.fits) {
        if (bands)
            for (const Rect& band : a.bands) bands->push_back(ToVXRect(band));
        if (columnLeft) *columnLeft = a.columnLeft;
        if (columnRight) *columnRight = a.columnRight;
    }
    return a.fits ? 1 : 0;
}

IPairKerningService* ComposeRequest::GetPairKerning(uint32_t) {
    // One service kerns with the font's own kerning whatever the kerning method.
    if (!fKerning) fKerning.reset(fonts::CreatePairKerningService());
    return fKerning.get();
}

IEdgeAlignmentService* ComposeRequest::GetEdgeAlignment(uint32_t tableId) {
    if (tableId == IEdgeAlignmentOptions::kNoEdgeAlignmentTable) return nullptr;
    if (!fEdges) fEdges.reset(fonts::CreateEdgeAlignmentService());
    return fEdges.get();
}

const hyphenation::LanguageInfo& ComposeRequest::ParagraphLanguage() const {
    // Paragraph runs start on paragraph boundaries: the run at the paragraph's start is its style.
    const attributes::AttributeSet* style =
        attributes::AttributeSet::From(fStory.GetParagraphRun(fParagraph.start).attributes);
    const hyphenation::LanguageInfo* info = style ? hyphenation::FindLanguage(style->Values().language) : nullptr;
    return info ? *info : hyphenation::DefaultLanguage();
}

IHyphenator* ComposeRequest::GetHyphenator(IHostLanguage* language) {
    // The default hyphenator speaks the paragraph's language: a German paragraph hyphenated with
    // the default language's patterns would break its words where German never does.
    const hyphenation::LanguageInfo* info = language ? hyphenation::InfoOf(language) : &ParagraphLanguage();
    if (!info) return nullptr;
    for (auto& [key, hyphenator] : fHyphenators)
        if (key == info) return hyphenator.get();
    fHyphenators.emplace_back(info, InterfacePtr<IHyphenator>(hyphenation::CreateHyphenator(*info)));
    return fHyphenators.back().second.get();
}

IHyphenator* ComposeRequest::GetAlternateHyphenator(IHostLanguage*, int32_t* value) {
    // The document's default hyphenator also hyphenates through any language's patterns.
    if (value) *value = 0;
    return GetHyphenator(nullptr);
}

::IWaxLine* ComposeRequest::NewWaxLine() { return new WaxLine(); }

void ComposeRequest::AddWaxLine(::IWaxLine* line, uint32_t characters, bool16, bool16, bool16) {
    auto* wax = dynamic_cast<WaxLine*>(line);
    if (!wax) {
        if (line) line->Release();
        return;
    }
    wax->textStart = fLineStart;
    wax->characters = characters;
    wax->shaperId = fShaperId;
    wax->composedSingleLine = fSettings.singleLine;
    fLineStart += static_cast<int32_t>(characters);
    fAdded.emplace_back(wax);  // takes over the reference the composer handed with the line
}

}  // namespace host
