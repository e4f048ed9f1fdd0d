// The host's two further paragraph adornment kinds (its own shade and box): after each segment
// (mode 1) and after the line (mode 0) the line records whether each kind is on and its value,
// and a kind drawn in that mode is given the line's piece: the frame area's width or the
// segment's text, through the adornment the host's utilities make or find for the line.

#include "znte/ZNTEWaxBuilder.h"

#include "IParagraphAdornments.h"
#include "ITextAttributes.h"
#include "IWaxLine.h"
#include "InterfacePtr.h"
#include "TEParagraphFacets.h"
#include "TEWaxLine.h"
#include "UtilsBoss.h"
#include "composer/LineRecord.h"
#include "composer/TQGlobals.h"
#include "znte/ZNTEHostAdapter.h"
#include "znte/ZNTEWaxLine.h"

namespace {

// The line of the story with the id, found through the line's list of lines (borrowed), or null.
::IWaxLine* FindLineById(::IWaxLine* line, std::uint32_t id) {
    InterfacePtr<IWaxLineAdornments> adornments(line, IID_IWAXLINEADORNMENTS);
    if (!adornments || id == 0) return nullptr;
    InterfacePtr<IWaxLineList> list(adornments->QueryLineList());
    InterfacePtr<IWaxLineWalker> walker(list ? list->NewWalker() : nullptr);
    while (IVXUnknown* candidate = walker ? walker->Next() : nullptr) {
        InterfacePtr<IWaxLineAdornments> other(candidate, IID_IWAXLINEADORNMENTS);
        if (other && other->GetLineId() == id) {
            InterfacePtr<::IWaxLine> found(candidate, IID_IWAXLINE);
            return found.get();  // the list keeps the line
        }
    }
    return nullptr;
}

// The host's composition attributes behind the paragraph's composition facet (borrowed).
IVXUnknown* HostComposition(TE::ICompositionStyle* composition) {
    return composition ? ZNTE_GetHostInterface(composition) : nullptr;
}

}  // namespace

void ZNTE_WaxBuilder::AddParagraphAdornments(TE::IWaxLine* line, LineRecord* record, std::int32_t mode,
                                             double width, bool wholeLine) {
    TE::ICompositionStyle* composition = fSettings ? fSettings->fCompositionStyle : nullptr;
    InterfacePtr<ICompositionAttributes> host(HostComposition(composition), IID_ICOMPOSITIONATTRIBUTES);
    InterfacePtr<IWaxLineAdornments> kept(ZNTE_GetHostWaxLine(line), IID_IWAXLINEADORNMENTS);
    if (!record || !host || !kept) return;
    const double extent = -fExtent1;
    if (!host->GetShadeSwitch()) {
        kept->SetShadeSetting(0);
        if (wholeLine) kept->SetShadeValue(host->GetShadeValue());
    } else {
        kept->SetShadeValue(host->GetShadeValue());
        if (host->GetShadeMode() == mode)
            AddUtilsAdornmentFirstKind(line, record, composition, &mode, &width, &extent);
    }
    if (!host->GetBoxSwitch()) {
        kept->SetBoxSetting(0);
        kept->SetBoxValue(0);
    } else {
        kept->SetBoxValue(host->GetBoxValue());
        if (host->GetBoxMode() == mode) AddUtilsAdornment(line, record, composition, &mode, &width, &extent);
    }
}

bool ZNTE_WaxBuilder::AddUtilsAdornment(TE::IWaxLine* line, LineRecord* record, TE::ICompositionStyle* composition,
                                        const std::int32_t* mode, const double* width, const double* extent) {
    return AddUtilsAdornmentOfKind(false, line, record, composition, mode, width, extent);
}

bool ZNTE_WaxBuilder::AddUtilsAdornmentFirstKind(TE::IWaxLine* line, LineRecord* record,
                                                 TE::ICompositionStyle* composition, const std::int32_t* mode,
                                                 const double* width, const double* extent) {
    return AddUtilsAdornmentOfKind(true, line, record, composition, mode, width, extent);
}

// The two kinds differ only in the utilities' maker, the pair of the adornment's operations that
// give the adornment it continues, that one's interface and the paragraph's two values.
bool ZNTE_WaxBuilder::AddUtilsAdornmentOfKind(bool firstKind, TE::IWaxLine* line, LineRecord* record,
                                              TE::ICompositionStyle* composition, const std::int32_t* mode,
                                              const double* width, const double* extent) {
    if (!record || !mode || !width || !extent) return false;
    ::IWaxLine* hostLine = ZNTE_GetHostWaxLine(line);
    InterfacePtr<IParagraphAdornmentUtils> utils(UtilsBoss::QueryUtils(IID_IPARAGRAPHADORNMENTUTILS));
    const bool first = record->fLineNumber == 1 || !utils || utils->StartsAdornments(hostLine) != 0;

    std::int32_t linePosition = 0;
    if (SkipsAdornments(line, record, &linePosition)) return false;

    IVXUnknown* compositionHost = HostComposition(composition);
    std::uint32_t holderId = 0;
    InterfacePtr<IShadeAdornment> shade;
    InterfacePtr<IBoxAdornment> box;
    if (utils && hostLine) {
        if (firstKind) shade.reset(utils->NewShade(hostLine, first, &holderId, compositionHost));
        else box.reset(utils->NewBox(hostLine, first, &holderId, compositionHost));
    }
    IVXUnknown* made = firstKind ? static_cast<IVXUnknown*>(shade.get()) : static_cast<IVXUnknown*>(box.get());
    if (!made) return false;

    InterfacePtr<IParagraphAdornment> geometry(made, IID_IPARAGRAPHADORNMENT);
    double x = 0.0;
    const double length = *mode == 1 ? GetAdornmentTextExtent(line, record, *width, &x)
                                     : GetAdornmentFrameExtent(line, record, linePosition, &x);

    VXReal above = 0.0, below = 0.0;
    if (InterfacePtr<ICompositionAttributes> values(compositionHost, IID_ICOMPOSITIONATTRIBUTES); values) {
        if (firstKind) values->GetShadeReach(&above, &below);
        else values->GetBoxReach(&above, &below);
    }

    // An adornment that continues an earlier one gives the piece to that one, when the line
    // holding it is still current.
    InterfacePtr<IVXUnknown> related(firstKind ? shade->QueryLinkedShade() : box->QueryLinkedBox());
    if (related) {
        const std::uint32_t relatedId = firstKind ? shade->GetLinkedShadeLine() : box->GetLinkedBoxLine();
        InterfacePtr<IVXUnknown> relatedKind(related.get(), firstKind ? IID_ISHADEADORNMENT : IID_IBOXADORNMENT);
        InterfacePtr<IParagraphAdornment> relatedGeometry(relatedKind.get(), IID_IPARAGRAPHADORNMENT);
        ::IWaxLine* holder = FindLineById(hostLine, relatedId);
        if (holder && !holder->IsDamaged() && relatedGeometry) {
            relatedGeometry->AddPiece(hostLine, x, length, above, below, *extent, holder, 1, 0);
            return true;
        }
    }
    // An adornment without geometry takes no piece: nothing was added.
    if (!geometry) return false;
    ::IWaxLine* holder = first ? hostLine : FindLineById(hostLine, holderId);
    geometry->AddPiece(hostLine, x, length, above, below, *extent, holder, 1, 0);
    return true;
}
