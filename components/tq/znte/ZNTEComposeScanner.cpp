/*
 * Answers the engine's questions about text, styles and style runs by asking a host scanner and
 * wrapping what comes back in adapters. Text requests end in GetTextChunk, which stores a new
 * iterator on every call; style requests end in StyleFor, which reuses the newest adapter when the
 * host style repeats. Both lists grow until Clear empties them, from the destructor or from
 * MoveFrom. Without a host scanner, styles are null, checks are false and run lists are empty, but
 * a text request still returns an iterator, built on a default chunk.
 */
#include "znte/ZNTEComposeScanner.h"

#include "ITextAttributes.h"
#include "IComposeScanner.h"
#include "InterfacePtr.h"
#include "TERecords.h"
#include "TEUTF16String.h"
#include "znte/ZNTEAdapterFactory.h"
#include "znte/ZNTEConvert.h"

#include <algorithm>
#include <utility>

// --- text iterator -------------------------------------------------------------------------

bool ZNTE_TextIterator::AtEnd() { return fIterator.AtEnd(); }
bool ZNTE_TextIterator::IsEmpty() { return fIterator.CountLeft() < 1; }

std::uint32_t ZNTE_TextIterator::Current() {
    // The host iterator asserts when it has no current character; it then answers 0 rather
    // than read through its null position.
    return static_cast<std::uint32_t>(*fIterator);
}

TE::ITextIterator& ZNTE_TextIterator::Increment() {
    ++fIterator;
    return *this;
}

TE::ITextIterator& ZNTE_TextIterator::Decrement() {
    --fIterator;
    return *this;
}

TE::ITextIterator& ZNTE_TextIterator::Advance(std::uint32_t n) {
    // The count is capped before the cast because the host takes a signed step: 0xFFFFFFFF would
    // otherwise become -1 and move the iterator backwards.
    fIterator += static_cast<int32_t>(std::min<std::uint32_t>(n, 0x7FFFFFFF));
    return *this;
}

// Moves the iterator past the characters it copies, so consecutive calls deliver consecutive text.
// What the string already holds is kept.
void ZNTE_TextIterator::AppendTo(TE::UTF16String& text, std::uint32_t n) {
    WideString appended;
    const auto count = static_cast<int32_t>(std::min<std::uint32_t>(n, 0x7FFFFFFF));
    fIterator.AppendToStringAndIncrement(&appended, count);
    for (char32_t cp : appended) text.AppendCodePoint(static_cast<std::uint32_t>(cp));
}

// --- compose scanner -----------------------------------------------------------------------

ZNTE_ComposeScanner::ZNTE_ComposeScanner(::IComposeScanner* host, bool bind)
    : ZNTE_HostAdapter(host), fHost(host), fCounted(host && bind) {
    // fCounted records whether this reference was taken, so that the destructor and MoveFrom
    // release only what is owed. A scanner built without bind relies on its creator to keep the
    // host alive.
    if (fCounted) fHost->AddRef();
}

ZNTE_ComposeScanner::~ZNTE_ComposeScanner() {
    Clear();
    if (fCounted) fHost->Release();
}

void ZNTE_ComposeScanner::Clear() {
    for (ZNTE_TextIterator* it : fIterators) delete it;
    fIterators.clear();
    for (Style& style : fStyles) {
        // The adapter was built on the host style, so it goes before the reference that keeps that
        // style alive.
        ZNTE_DeleteDrawingStyle(style.adapter);
        if (style.host) style.host->Release();
    }
    fStyles.clear();
}

void ZNTE_ComposeScanner::MoveFrom(ZNTE_ComposeScanner& other) {
    // Moving onto itself would clear both lists and then leave the scanner without its host.
    if (&other == this) return;
    Clear();
    if (fCounted) fHost->Release();
    // The reference changes owner together with fCounted, so no AddRef is needed, and the other
    // scanner's destructor finds nothing to release.
    fHost = std::exchange(other.fHost, nullptr);
    fCounted = std::exchange(other.fCounted, false);
    // The base class is told of the host separately, so both sides must be updated along with
    // fHost.
    SetHostInterface(fHost);
    other.SetHostInterface(nullptr);
    fIterators = std::exchange(other.fIterators, {});
    fStyles = std::exchange(other.fStyles, {});
}

// Each entry of fStyles owns exactly one reference to its host style. On a repeat, a counted
// reference is surplus and is released; for a new entry it is kept, and an uncounted style gets
// one added. Only the last entry is compared, so host styles A, A, B, A make three entries. The
// held reference also keeps the address from being reused, which makes the pointer comparison
// reliable.
TE::IDrawingStyle* ZNTE_ComposeScanner::StyleFor(IVXUnknown* hostStyle, bool counted) {
    if (!hostStyle) return nullptr;
    if (!fStyles.empty() && fStyles.back().host == hostStyle) {
        if (counted) hostStyle->Release();
        return fStyles.back().adapter;
    }
    if (!counted) hostStyle->AddRef();
    fStyles.push_back(Style{hostStyle, ZNTE_NewDrawingStyle(hostStyle)});
    return fStyles.back().adapter;
}

TE::IDrawingStyle* ZNTE_ComposeScanner::GetDrawingStyle(std::int32_t position, std::int32_t a,
                                                        std::int32_t b) {
    return fHost ? StyleFor(fHost->GetDrawingStyle(position, a, b), false) : nullptr;
}

TE::IDrawingStyle* ZNTE_ComposeScanner::GetRunDrawingStyle(std::int32_t position, std::int32_t a) {
    return fHost ? StyleFor(fHost->GetRunDrawingStyle(position, a), false) : nullptr;
}

TE::ITextIterator* ZNTE_ComposeScanner::GetTextChunk(std::int32_t position,
                                                     TE::IDrawingStyle** style,
                                                     std::int32_t* charCount) {
    TextChunk chunk;
    if (fHost) chunk = fHost->GetTextChunk(position, style != nullptr, charCount);
    else if (charCount) *charCount = 0;
    // A style that arrives with the chunk already carries a reference: StyleFor takes it over, or
    // it is released here when the caller wants no style.
    if (style) *style = StyleFor(chunk.style, true);
    else if (chunk.style) chunk.style->Release();
    fIterators.push_back(new ZNTE_TextIterator(chunk));
    return fIterators.back();
}

TE::ITextIterator* ZNTE_ComposeScanner::GetTextIterator(std::int32_t position) {
    return GetTextChunk(position, nullptr, nullptr);
}

void ZNTE_ComposeScanner::BeginParagraph() {
    if (fHost) fHost->BeginParagraph();
}

void ZNTE_ComposeScanner::EndParagraph() {
    if (fHost) fHost->EndParagraph();
}

std::vector<LineStyleRun>& ZNTE_ComposeScanner::GetStyleRuns(std::vector<LineStyleRun>& out,
                                                              std::int32_t paragraphStart,
                                                              std::uint64_t value) {
    // Cleared before the host test, so an unbound scanner never leaves old runs in the caller's
    // vector.
    out.clear();
    if (!fHost) return out;
    std::vector<LineStyleRunData> host;
    fHost->GetStyleRuns(host, paragraphStart, value);
    out = ZNTEConvert_StyleRunsToEngine(host);
    return out;
}

namespace {

// Reaches the strand by way of the scanner's text model. The result is null when there is no
// model, so callers must test it.
InterfacePtr<IParagraphStrand> ParagraphStrandOf(::IComposeScanner* scanner) {
    InterfacePtr<ITextModel> model(scanner, IID_ITEXTMODEL);
    if (!model) return InterfacePtr<IParagraphStrand>();
    return InterfacePtr<IParagraphStrand>(static_cast<IParagraphStrand*>(
        model->QueryStrand(kParagraphStrandClass, IID_IPARAGRAPHSTRAND)));
}

}  // namespace

void ZNTE_ComposeScanner::ApplyRunRecords(const std::vector<LineStyleRun>& runs,
                                          std::int32_t paragraphStart) {
    // An empty list returns before PrepareAccess, leaving the host untouched.
    if (runs.empty() || !fHost) return;
    fHost->PrepareAccess();
    InterfacePtr<IParagraphStrand> strand = ParagraphStrandOf(fHost);
    if (!strand) return;
    std::vector<LineStyleRunData> host = ZNTEConvert_StyleRunsToHost(runs);
    strand->ApplyLineStyleRuns(host, paragraphStart);
}

bool ZNTE_ComposeScanner::CheckStartPosition(std::int32_t position) {
    if (!fHost) return false;
    // The host style is queried directly rather than through StyleFor, so this check adds no
    // adapter to fStyles. The strand is consulted only when the style's composition attributes ask
    // for the check.
    InterfacePtr<ICompositionAttributes> composition(fHost->GetDrawingStyle(position, 0, 0),
                                                     IID_ICOMPOSITIONATTRIBUTES);
    if (!composition || composition->GetCheckStartPosition() == 0) return false;
    fHost->PrepareAccess();
    InterfacePtr<IParagraphStrand> strand = ParagraphStrandOf(fHost);
    return strand && strand->TestPosition(position, 1) != 0;
}
