/*
 * Collects the pieces that wax lines contribute to paragraph shades and boxes, and decides which
 * adornment a line shares, keeps or makes. The utilities' Make finds or creates the adornment and
 * records its holder in the line's `setting`; AddPiece then stores geometry in the adornment's
 * view and enters the adornment in the line's `given`. Lines keep counted references to
 * adornments, while adornments name lines by id, so a line can go away without leaving a dangling
 * pointer. ForgetPieces undoes a line's contributions when the line is set again or destroyed.
 */
#include "layout/ParagraphAdornments.h"

#include "CVXUnknown.h"
#include "ITextAttributes.h"
#include "InterfacePtr.h"
#include "VXClassIDs.h"
#include "VXObjectModel.h"
#include "core/HostImplementation.h"
#include "core/ObjectModel.h"
#include "layout/Document.h"
#include "layout/WaxLine.h"
#include "text/Story.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace host {

namespace {

// Tolerance for taking two left edges as one place, since recomputed positions can differ in their
// last digits: 48.0 and 48.0000005 match, 48.00001 does not.
constexpr double kSamePlace = 1e-6;

// The result is borrowed: the query's reference ends with `line`, so the caller's own reference
// must keep the object alive. The cast gives null for an IWaxLine that is not the host's WaxLine.
WaxLine* LineOf(IVXUnknown* object) {
    if (!object) return nullptr;
    InterfacePtr<::IWaxLine> line(object, IID_IWAXLINE);
    return dynamic_cast<WaxLine*>(line.get());
}

class ParagraphAdornmentImpl final : public CVXUnknown<IParagraphAdornment> {
public:
    using CVXUnknown::CVXUnknown;
    ~ParagraphAdornmentImpl() override { Link(nullptr, 0); }

    void AddPiece(IVXUnknown* line, VXReal x, VXReal length, VXReal above, VXReal below, VXReal extent,
                  IVXUnknown*, std::int32_t count, std::int32_t flags) override {
        WaxLine* from = LineOf(line);
        const double px = ToDouble(x), pl = ToDouble(length), pe = ToDouble(extent);
        // A piece of no width, or one placed nowhere, draws nothing.
        if (!from || !std::isfinite(px) || !std::isfinite(pe) || !std::isfinite(pl) || !(pl > 0.0)) return;
        // A reach that is not finite leaves the value already there, from Make or from an earlier
        // piece.
        if (std::isfinite(ToDouble(above))) view.above = ToDouble(above);
        if (std::isfinite(ToDouble(below))) view.below = ToDouble(below);
        // `left` counts from the line's first segment, whichever segment the piece belongs to, and
        // is moved by the extent: a segment at 36 with x 10 and extent 2 gives 48.
        AdornmentPiece piece{from->adornments.id, from->Segment(0).left + px + pe, pl,
                             ToDouble(from->GetTop()),   from->y,
                             pe,                         count,
                             flags};
        // A line set again gives its pieces again: one from the same place replaces the old.
        for (AdornmentPiece& p : view.pieces) {
            if (p.line == piece.line && std::fabs(p.left - piece.left) < kSamePlace) {
                // `given` needs no change here: the piece being replaced entered this adornment
                // when it was added, and ForgetPieces drops both together.
                p = piece;
                return;
            }
        }
        view.pieces.push_back(piece);
        IVXUnknown* boss = GetBoss();
        std::vector<IVXUnknown*>& given = from->adornments.given;
        // One reference per adornment however many pieces the line gives it, because ForgetPieces
        // releases each entry once.
        if (std::find(given.begin(), given.end(), boss) == given.end()) {
            boss->AddRef();
            given.push_back(boss);
        }
    }

    // The adornment this one continues (a reference is kept), held by the line `holder`.
    void Link(IVXUnknown* other, std::uint32_t holder) {
        // The new reference is taken before the old one is dropped, so linking the same object
        // again cannot destroy it midway.
        if (other) other->AddRef();
        if (fLinked) fLinked->Release();
        fLinked = other;
        view.linkedLine = other ? holder : 0;
    }
    IVXUnknown* QueryLinked() {
        // The caller owns the reference added here.
        if (fLinked) fLinked->AddRef();
        return fLinked;
    }

    // Written directly by Make and ForgetPieces; ParagraphAdornmentOf hands out a pointer into it,
    // which is good only while the adornment lives.
    ParagraphAdornmentView view;

private:
    IVXUnknown* fLinked = nullptr;
};

// Borrowed like the result of LineOf. A shade or box interface works as well as the pieces
// interface, since both sit on one boss.
ParagraphAdornmentImpl* ImplOf(IVXUnknown* object) {
    if (!object) return nullptr;
    InterfacePtr<IParagraphAdornment> adornment(object, IID_IPARAGRAPHADORNMENT);
    return dynamic_cast<ParagraphAdornmentImpl*>(adornment.get());
}

// The shade and the box answer their link alike, from the adornment's pieces interface.
std::uint32_t LinkedLineOf(IVXUnknown* boss) {
    ParagraphAdornmentImpl* a = ImplOf(boss);
    return a ? a->view.linkedLine : 0;
}
IVXUnknown* QueryLinkedOf(IVXUnknown* boss) {
    ParagraphAdornmentImpl* a = ImplOf(boss);
    return a ? a->QueryLinked() : nullptr;
}

class ShadeAdornmentImpl final : public CVXUnknown<IShadeAdornment> {
public:
    using CVXUnknown::CVXUnknown;
    std::uint32_t GetLinkedShadeLine() const override { return LinkedLineOf(GetBoss()); }
    IVXUnknown* QueryLinkedShade() override { return QueryLinkedOf(GetBoss()); }
};

class BoxAdornmentImpl final : public CVXUnknown<IBoxAdornment> {
public:
    using CVXUnknown::CVXUnknown;
    std::uint32_t GetLinkedBoxLine() const override { return LinkedLineOf(GetBoss()); }
    IVXUnknown* QueryLinkedBox() override { return QueryLinkedOf(GetBoss()); }
};

// The line before it in its chain, or null.
WaxLine* Previous(const WaxLine& line) {
    const TextChain* chain = line.adornments.chain;
    if (!chain) return nullptr;
    // Starts at 1 because the first line has none before it; a line missing from its chain's list
    // also ends with null.
    for (size_t i = 1; i < chain->lines.size(); ++i)
        if (chain->lines[i].get() == &line) return chain->lines[i - 1].get();
    return nullptr;
}

// Id 0 stands for no line. The line itself is tried first, so it is found even without a chain.
// The answer is null once the line with that id has left the chain, which Make allows for.
WaxLine* FindLine(const WaxLine& from, std::uint32_t id) {
    if (id == 0) return nullptr;
    if (from.adornments.id == id) return const_cast<WaxLine*>(&from);
    if (!from.adornments.chain) return nullptr;
    for (const WaxLineRef& l : from.adornments.chain->lines)
        if (l->adornments.id == id) return l.get();
    return nullptr;
}

// Whether the line's text ends its paragraph (the story's paragraphs say so).
bool EndsParagraph(const WaxLine& line) {
    const TextChain* chain = line.adornments.chain;
    if (!chain || !chain->story || line.characters == 0) return false;
    // Asks for the paragraph of the line's last character, as the position after it may belong to
    // the next one. For a paragraph at 10 of length 20, a line with TextEnd 30 asks about 29 and
    // finds 10 + 20 = 30, so it ends the paragraph.
    const ParagraphSpan span = chain->story->GetParagraph(line.TextEnd() - 1);
    return span.start + span.length == line.TextEnd();
}

struct KindValues {
    std::uint32_t color = 0;
    double above = 0.0;
    double below = 0.0;
};

// Without composition attributes the result is colour 0 and no reach, and Make goes on with those
// values.
KindValues ValuesOf(AdornmentKind kind, IVXUnknown* composition) {
    KindValues v;
    InterfacePtr<ICompositionAttributes> c(composition, IID_ICOMPOSITIONATTRIBUTES);
    if (!c) return v;
    VXReal above = 0.0, below = 0.0;
    if (kind == AdornmentKind::kShade) {
        v.color = c->GetShadeValue();
        c->GetShadeReach(&above, &below);
    } else {
        v.color = c->GetBoxValue();
        c->GetBoxReach(&above, &below);
    }
    v.above = ToDouble(above);
    v.below = ToDouble(below);
    return v;
}

// The comparison is exact. The view's reach may have been replaced by AddPiece since Make wrote
// it.
bool SameLook(const ParagraphAdornmentView& view, const KindValues& v) {
    return view.color == v.color && view.above == v.above && view.below == v.below;
}

class ParagraphAdornmentUtilsImpl final : public CVXUnknown<IParagraphAdornmentUtils> {
public:
    using CVXUnknown::CVXUnknown;

    // True for the first line of a chain, the first in a parcel, and a line after a paragraph's
    // end. An object that is not a host line also answers true, as no previous line is found.
    bool16 StartsAdornments(IVXUnknown* object) override {
        WaxLine* line = LineOf(object);
        WaxLine* previous = line ? Previous(*line) : nullptr;
        return !previous || previous->parcelKey != line->parcelKey || EndsParagraph(*previous);
    }
    IShadeAdornment* NewShade(IVXUnknown* line, bool16 first, std::uint32_t* holder,
                              IVXUnknown* composition) override {
        // The cast relies on Make returning the very pointer its query for this kind's interface
        // gave; a query for another interface there would break it.
        return static_cast<IShadeAdornment*>(Make(AdornmentKind::kShade, line, first, holder, composition));
    }
    IBoxAdornment* NewBox(IVXUnknown* line, bool16 first, std::uint32_t* holder,
                          IVXUnknown* composition) override {
        return static_cast<IBoxAdornment*>(Make(AdornmentKind::kBox, line, first, holder, composition));
    }

private:
    static VXInterfaceID KindInterface(AdornmentKind kind) {
        return kind == AdornmentKind::kShade ? IID_ISHADEADORNMENT : IID_IBOXADORNMENT;
    }

    // The line's adornment of the kind (queried for the kind's interface), and in `holder` the
    // id of the line that holds it.
    IVXUnknown* Make(AdornmentKind kind, IVXUnknown* object, bool16 first, std::uint32_t* holder,
                     IVXUnknown* composition) {
        WaxLine* line = LineOf(object);
        if (!line) return nullptr;
        const int k = static_cast<int>(kind);
        WaxLine* previous = Previous(*line);
        if (!first && previous) {
            // A line inside its paragraph's block goes on with the block's adornment.
            const std::uint32_t id = previous->adornments.setting[k];
            // `setting` names the holder, not the previous line, so one lookup is enough however
            // long the block is. If that line is gone or holds nothing of this kind, control falls
            // through and this line starts a block itself.
            WaxLine* holding = FindLine(*line, id);
            if (IVXUnknown* held = holding ? holding->adornments.held[k] : nullptr) {
                line->adornments.setting[k] = id;
                if (holder) *holder = id;
                return held->QueryInterface(KindInterface(kind));
            }
        }
        // The line starts a block: the adornment it held before is kept when it looks the same
        // (the pieces of the lines below it stay), else made anew.
        const KindValues values = ValuesOf(kind, composition);
        IVXUnknown* own = line->adornments.held[k];
        ParagraphAdornmentImpl* impl = ImplOf(own);
        if (!impl || !SameLook(impl->view, values)) {
            // `made` drops its reference at the end of this scope; the one Hold adds for the line
            // is what keeps `own` and `impl` valid below.
            InterfacePtr<IVXUnknown> made(CreateObject(
                kind == AdornmentKind::kShade ? kShadeAdornmentClass : kBoxAdornmentClass, IID_IPARAGRAPHADORNMENT,
                GetObjectModelInstance()));
            impl = ImplOf(made.get());
            if (!impl) return nullptr;
            line->adornments.Hold(kind, made.get());
            own = made.get();
        }
        impl->view.kind = kind;
        impl->view.color = values.color;
        impl->view.above = values.above;
        impl->view.below = values.below;
        // A block right under one that looks the same, in the same parcel, continues it.
        impl->Link(nullptr, 0);
        // A kept adornment may carry a link from an earlier pass, so the link has been cleared and
        // is made again only if these tests pass.
        if (previous && previous->parcelKey == line->parcelKey && EndsParagraph(*previous)) {
            const std::uint32_t id = previous->adornments.setting[k];
            WaxLine* holding = FindLine(*line, id);
            ParagraphAdornmentImpl* above = holding ? ImplOf(holding->adornments.held[k]) : nullptr;
            // An adornment linked to itself would hold a reference to itself that keeps it from
            // being destroyed.
            if (above && above != impl && SameLook(above->view, values)) {
                // Continue the block's root, so that a run of such paragraphs is one.
                IVXUnknown* root = holding->adornments.held[k];
                std::uint32_t rootLine = id;
                if (above->view.linkedLine != 0) {
                    InterfacePtr<IVXUnknown> linked(above->QueryLinked());
                    if (linked) {
                        root = linked.get();
                        rootLine = above->view.linkedLine;
                        impl->Link(root, rootLine);
                    }
                } else {
                    impl->Link(root, rootLine);
                }
            }
        }
        // The line names itself as holder. Later lines of the block copy this id, and the next
        // block finds this one through it.
        line->adornments.setting[k] = line->adornments.id;
        if (holder) *holder = line->adornments.id;
        // The query's reference goes to the caller; the line keeps its own from Hold.
        return own->QueryInterface(KindInterface(kind));
    }
};

// Walks a borrowed vector by index, so the vector must outlive the walker. Next adds no reference
// to the line it returns, and answers null at the end or without a list.
class LineWalkerImpl final : public HostObject<IWaxLineWalker> {
public:
    explicit LineWalkerImpl(const std::vector<WaxLineRef>* list) : fList(list) {}
    IVXUnknown* Next() override {
        if (!fList || fNext >= fList->size()) return nullptr;
        return static_cast<::IWaxLine*>((*fList)[fNext++].get());
    }

private:
    const std::vector<WaxLineRef>* fList;
    size_t fNext = 0;
};

class LineListImpl final : public HostObject<IWaxLineList> {
public:
    explicit LineListImpl(const std::vector<WaxLineRef>* list) : fList(list) {}
    IWaxLineWalker* NewWalker() override { return new LineWalkerImpl(fList); }

private:
    const std::vector<WaxLineRef>* fList;
};

HostImplementation<ParagraphAdornmentImpl> kAdornmentImpl{kHostParagraphAdornmentImpl, "HostParagraphAdornment"};
HostImplementation<ShadeAdornmentImpl> kShadeImpl{kHostShadeAdornmentImpl, "HostShadeAdornment"};
HostImplementation<BoxAdornmentImpl> kBoxImpl{kHostBoxAdornmentImpl, "HostBoxAdornment"};
HostImplementation<ParagraphAdornmentUtilsImpl> kUtilsImpl{kHostParagraphAdornmentUtilsImpl,
                                                            "HostParagraphAdornmentUtils"};

// The pieces implementation shares a boss with the kind's interface, which is how the shade and
// box answer their links from it.
ClassDefinition kShadeClass{kShadeAdornmentClass, "kShadeAdornmentBoss",
                            {{IID_IPARAGRAPHADORNMENT, kHostParagraphAdornmentImpl},
                             {IID_ISHADEADORNMENT, kHostShadeAdornmentImpl}}};
ClassDefinition kBoxClass{kBoxAdornmentClass, "kBoxAdornmentBoss",
                          {{IID_IPARAGRAPHADORNMENT, kHostParagraphAdornmentImpl},
                           {IID_IBOXADORNMENT, kHostBoxAdornmentImpl}}};
InterfaceAddition kUtilsAddition{kUtilsBoss, IID_IPARAGRAPHADORNMENTUTILS, kHostParagraphAdornmentUtilsImpl};

// Starts at 1 because 0 means no line in `setting` and `linkedLine`.
std::atomic<std::uint32_t> gNextLineId{1};

}  // namespace

// Relaxed order is enough: the ids need to differ, and no other data is published through the
// counter.
LineAdornments::LineAdornments() : id(gNextLineId.fetch_add(1, std::memory_order_relaxed)) {}

LineAdornments::~LineAdornments() {
    // An adornment can outlive this line through references held elsewhere, and would otherwise
    // keep pieces of a line that no longer exists.
    ForgetPieces();
    for (IVXUnknown*& h : held) {
        if (h) h->Release();
        h = nullptr;
    }
}

void LineAdornments::ForgetPieces() {
    for (IVXUnknown* object : given) {
        // The pieces are erased before the release, which may destroy the adornment.
        if (ParagraphAdornmentImpl* a = ImplOf(object)) {
            auto& pieces = a->view.pieces;
            pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                        [this](const AdornmentPiece& p) { return p.line == id; }),
                         pieces.end());
        }
        object->Release();
    }
    given.clear();
}

void LineAdornments::Hold(AdornmentKind kind, IVXUnknown* adornment) {
    IVXUnknown*& slot = held[static_cast<int>(kind)];
    // Takes the new reference first, as Link does, so holding the same adornment again is
    // harmless; null empties the slot.
    if (adornment) adornment->AddRef();
    if (slot) slot->Release();
    slot = adornment;
}

IWaxLineList* WaxLine::QueryLineList() {
    return adornments.chain ? new LineListImpl(&adornments.chain->lines) : nullptr;
}

const ParagraphAdornmentView* ParagraphAdornmentOf(IVXUnknown* adornment) {
    ParagraphAdornmentImpl* a = ImplOf(adornment);
    return a ? &a->view : nullptr;
}

std::vector<GivenPiece> PiecesGivenBy(const WaxLine& line) {
    std::vector<GivenPiece> out;
    for (IVXUnknown* object : line.adornments.given) {
        const ParagraphAdornmentView* view = ParagraphAdornmentOf(object);
        if (!view) continue;
        // An adornment gathers pieces from several lines of a block, so the line's own are picked
        // out by id.
        for (const AdornmentPiece& p : view->pieces)
            if (p.line == line.adornments.id) out.push_back({view->kind, view->color, p});
    }
    return out;
}

}  // namespace host
