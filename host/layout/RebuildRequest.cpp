#include "layout/RebuildRequest.h"

namespace host {

RebuildRequest::RebuildRequest(Document& document, TextChain& chain, WaxLine& line,
                               const ComposeSettings& settings)
    : fLine(line), fText(document, chain, line.textStart, settings), fParcels(this, document, line.parcelKey) {
    // The line before carries the indent-to-here on to this one.
    for (size_t i = 1; i < chain.lines.size(); ++i)
        if (chain.lines[i].get() == &line) fAdjacent = chain.lines[i - 1].get();
    // The line is set again: its shade and box pieces are given anew, and the lines before it
    // are found through its chain.
    line.adornments.chain = &chain;
    line.adornments.ForgetPieces();
}

RebuildRequest::RebuildRequest(Document& document, TextChain& chain, WaxLine& scratch, WaxLine& existing)
    : fLine(scratch), fAdjacent(&existing), fText(document, chain, existing.textStart),
      fParcels(this, document, existing.parcelKey) {}

IVXUnknown* RebuildRequest::QueryInterface(VXInterfaceID iid) {
    if (iid == IID_IREQUESTPARCELS) return fParcels.QueryInterface(iid);
    if (iid != IID_IREBUILDREQUEST && iid != IID_IBOSS) return nullptr;
    AddRef();
    return this;
}

}  // namespace host
