#include "node/ComposeContext.h"

#include "TEDrawingStyle.h"
#include "TEJapaneseFacets.h"
#include "TELanguage.h"
#include "TEUTF16String.h"
#include "composer/TQGlobals.h"
#include "japanese/AkiInformation.h"
#include "node/ContextRoot.h"
#include "node/TextAdorner.h"
#include "node/TextRun.h"
#include "shaping/TQCharUtils.h"
#include "shaping/TQGlyphLayout.h"

#include "VXAssert.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kEps = ComposeContext::kWidthTolerance;

// The characters that make a tab stretch: indent-to-here, right-indent tab and tab.
bool IsTabCharacter(char32_t c) { return c == 0x0007 || c == 0x0008 || c == 0x0009; }

// The code-point index of the first character of the text that passes the test, or -1.
template <class Test>
int64_t FindCodePoint(const TE::UTF16String& text, Test test) {
    int64_t k = 0;
    for (TE::UTF16String::Iterator it = text.Begin(), end = text.End(); it != end; text.AdvanceIterator(it, 1), ++k) {
        if (test(text.DereferenceIterator(it))) return k;
    }
    return -1;
}

// The class a context reports without characters.
void ClearCharInfo(uint16_t* mojikumiClass, uint32_t* codePoint) {
    if (mojikumiClass) *mojikumiClass = 0;
    if (codePoint) *codePoint = 0;
}

}  // namespace

ComposeContext::ComposeContext(ComposeContext* parent, uint32_t start)
    : fParent(parent), fRoot(parent ? parent->fRoot : nullptr), fStart(start) {}

ComposeContext::~ComposeContext() { DeleteChildren(); }

void ComposeContext::AppendChild(ComposeContext* child) {
    if (child) fChildren.push_back(child);
}

void ComposeContext::DeleteChildren() {
    for (ComposeContext* child : fChildren) delete child;
    fChildren.clear();
}

TQ_Globals* ComposeContext::Settings() const { return fRoot ? fRoot->fSettings : nullptr; }

// Creates children one after the other from `start` and fills them. With a line record the fill
// goes on while characters are wanted; the break search (no line record) makes one child per
// call. The leading-ignorables count adds up the children that hold nothing but ignorable
// characters, from the first child on; the first child with a visible character ends it.
uint32_t ComposeContext::Fill(LineRecord* lineRecord, uint32_t start, uint32_t* lineFlags, int32_t maxChars,
                              bool* stop, uint32_t* leadingIgnorables) {
    fStart = start;
    uint32_t taken = 0;
    uint32_t position = start;
    bool collecting = leadingIgnorables != nullptr;
    constexpr int kMostEmptyChildrenInARow = 8;  // more than any run of empty groups at one place
    int emptyInARow = 0;
    for (;;) {
        ComposeContext* child = CreateChildContext(position);
        uint32_t n = 0;
        if (child) {
            AppendChild(child);
            uint32_t local = 0;
            n = child->Fill(lineRecord, position, lineFlags, maxChars - static_cast<int32_t>(taken), stop,
                            collecting ? &local : nullptr);
            if (n > 0 && collecting) {
                collecting = local == n;
                if (collecting) *leadingIgnorables += local;
            }
        }
        taken += n;
        position += n;
        // An empty child is passed over, but children that keep taking nothing at one position
        // would be made there forever: a few in a row end the fill.
        emptyInARow = n == 0 ? emptyInARow + 1 : 0;
        if (!lineRecord || !child || emptyInARow >= kMostEmptyChildrenInARow ||
            maxChars <= static_cast<int32_t>(taken) || (stop && *stop))
            break;
    }
    return taken;
}

void ComposeContext::ApplyMojikumi(uint32_t* lineFlags, double* maxOriginX, double* maxOriginY) {
    for (ComposeContext* child : fChildren) child->ApplyMojikumi(lineFlags, maxOriginX, maxOriginY);
}

void ComposeContext::Position(LineRecord* lineRecord, double x) {
    for (ComposeContext* child : fChildren) {
        child->Position(lineRecord, x);
        x += child->GetWidth(nullptr, nullptr);
    }
}

bool ComposeContext::Advance(int32_t n) {
    if (n == 0) return true;
    if (n < 0) return false;
    return fChildren.size() == 1 && fChildren.front()->Advance(n);
}

// Distributes the free space of a line over several children and fits each.
//
// Walking from the last child back, each child's justification opportunities are collected into
// a table of its own and merged into one table for the line; a tab stops the collection for the
// children before it, since the text before a tab does not justify. The merged table turns the
// free space into ratios per priority, and each child's width changes by its own amounts at those
// ratios (its share: a flush space's unlimited stretch is scaled, never summed, so that two flush
// spaces in two children split the space between them). Then the children are fitted left to right in the fitting mode: centre and right put
// the extra space at the first child's start (and, centred, half at the last child's end).
bool ComposeContext::FitLine(double width, int32_t alignment, double* scale, double* startShift,
                             uint32_t* lineFlags) {
    const size_t count = fChildren.size();
    if (count == 0) return true;
    if (count == 1) return fChildren.front()->FitLine(width, alignment, scale, startShift, lineFlags);

    TQ_Globals* settings = Settings();
    const bool japanese = settings && settings->fComposerKind == 1;
    std::vector<std::unique_ptr<AkiInformation>> tables(count);
    std::vector<double> widths(count, 0.0);
    AkiInformation merged;
    bool tabFound = false;
    bool endsWithTab = false;
    double lineEndHang = 0.0;
    double lineEndHangLimit = 0.0;
    double total = 0.0;
    for (size_t i = count; i-- > 0;) {
        ComposeContext* child = fChildren[i];
        tables[i] = std::make_unique<AkiInformation>();
        if (!tabFound) {
            bool childEndsWithTab = false;
            tabFound = child->IsFollowedByTab(&childEndsWithTab);
            if (childEndsWithTab) endsWithTab = true;
            if (!childEndsWithTab) {
                child->CollectJustification(alignment, lineFlags, tables[i].get());
                merged.Merge(*tables[i]);
            }
        }
        const bool last = i == count - 1;
        widths[i] = (last && japanese) ? child->GetWidth(&lineEndHang, &lineEndHangLimit)
                                       : child->GetWidth(nullptr, nullptr);
        total += widths[i];
    }
    if (total <= 0.0) return true;

    enum class Mode { kPlain, kCentre, kRight };
    Mode mode = alignment == LineAlignment::kCentre ? Mode::kCentre
                : alignment == LineAlignment::kEnd  ? Mode::kRight
                                                    : Mode::kPlain;
    double reference = total;
    if (alignment == LineAlignment::kJustify || total > width) {
        double free = width - total;
        bool distribute = std::fabs(free) >= kEps;
        if (distribute && -free > kEps && lineEndHang != 0.0) {
            mode = Mode::kPlain;
            const double d =
                LimitJustifySpace(settings, lineEndHang, total, width, alignment, lineFlags, lineEndHangLimit);
            if (std::fabs(d + free) < kEps) {
                distribute = false;
            } else if (d + free > kEps) {
                widths[count - 1] -= d;
                total -= d;
                free = width - total;
            }
        }
        if (distribute) {
            merged.Distribute(free, alignment, startShift);
            const AkiPriorityList& expansion = merged.ListAt(AkiInformation::kExpansion);
            const AkiPriorityList& compression = merged.ListAt(AkiInformation::kCompression);
            const AkiPriorityList& secondary = merged.ListAt(AkiInformation::kSecondaryCompression);
            for (size_t i = 0; i < count; ++i) {
                const AkiInformation& own = *tables[i];
                double w = widths[i];
                if (free < 0.0) {
                    if (secondary.IsEmpty() && compression.IsEmpty()) {
                        mode = Mode::kCentre;
                        break;
                    }
                    bool finished = false;
                    for (const AkiPriorityEntry& e : secondary.Entries()) {
                        const double a = own.Share(AkiInformation::kSecondaryCompression, e.priority, e.amount);
                        if (free + a > kEps) {
                            if (a == 0.0) continue;
                            // This child's secondary compression covers what is left of the
                            // deficit: it shrinks by that remainder only, and is finished.
                            w += free;
                            finished = true;
                            break;
                        }
                        w -= a;
                    }
                    if (!finished) {
                        for (const AkiPriorityEntry& e : compression.Entries()) {
                            w -= own.Share(AkiInformation::kCompression, e.priority, e.amount);
                        }
                    }
                } else {
                    if (endsWithTab) break;
                    if (expansion.IsEmpty()) {
                        mode = Mode::kCentre;
                        break;
                    }
                    for (const AkiPriorityEntry& e : expansion.Entries()) {
                        w += own.Share(AkiInformation::kExpansion, e.priority, e.amount);
                    }
                }
                widths[i] = w;
            }
        }
        reference = width;
    }

    const double extra = width - reference;
    double discard = 0.0;
    for (size_t i = 0; i < count; ++i) {
        ComposeContext* child = fChildren[i];
        const bool first = i == 0;
        const bool last = i == count - 1;
        double* shift = first ? startShift : &discard;
        bool fits = false;
        switch (mode) {
            case Mode::kCentre:
                if (first) {
                    fits = child->FitLine(widths[i] + extra * 0.5, LineAlignment::kEnd, scale, shift, lineFlags);
                } else if (last) {
                    fits = child->FitLine(widths[i] + extra * 0.5, LineAlignment::kStart, scale, shift, lineFlags);
                } else {
                    fits = child->FitLine(widths[i], LineAlignment::kJustify, scale, shift, lineFlags);
                }
                break;
            case Mode::kRight:
                fits = first ? child->FitLine(extra + widths[i], LineAlignment::kEnd, scale, shift, lineFlags)
                             : child->FitLine(widths[i], LineAlignment::kJustify, scale, shift, lineFlags);
                break;
            case Mode::kPlain:
                fits = child->FitLine(widths[i], alignment, scale, shift, lineFlags);
                break;
        }
        if (!fits) return false;
    }
    return true;
}

void ComposeContext::WriteToWax(double* origin, TE::IWaxBuilder* builder) {
    for (ComposeContext* child : fChildren) child->WriteToWax(origin, builder);
}

// A context without text to adorn takes the adorner's ownership all the same, and ends it.
void ComposeContext::AttachAdorner(TextAdorner* adorner, int32_t) { delete adorner; }

void ComposeContext::AdornWaxRun(TE::IWaxRun*) {}

uint32_t ComposeContext::GetCharCount() {
    uint32_t n = 0;
    for (ComposeContext* child : fChildren) n += child->GetCharCount();
    return n;
}

uint32_t ComposeContext::GetStartIndex() { return fStart; }

bool ComposeContext::GetFirstCharInfo(uint16_t* mojikumiClass, uint32_t* codePoint, TextRun* runCopy,
                                      bool skipIgnorables) {
    if (fChildren.empty()) {
        ClearCharInfo(mojikumiClass, codePoint);
        return false;
    }
    return fChildren.front()->GetFirstCharInfo(mojikumiClass, codePoint, runCopy, skipIgnorables);
}

bool ComposeContext::GetLastCharInfo(uint16_t* mojikumiClass, uint32_t* codePoint, TextRun* runCopy,
                                     bool skipIgnorables) {
    if (fChildren.empty()) {
        ClearCharInfo(mojikumiClass, codePoint);
        return false;
    }
    return fChildren.back()->GetLastCharInfo(mojikumiClass, codePoint, runCopy, skipIgnorables);
}

TQ_GlyphLayout* ComposeContext::GetGlyphLayout() { return nullptr; }

TE::UTF16String* ComposeContext::GetText() { return nullptr; }

std::vector<TextRun>* ComposeContext::GetTextRuns() { return nullptr; }

double ComposeContext::GetWidth(double* lineEndHang, double* lineEndHangLimit) {
    double width = 0.0;
    for (ComposeContext* child : fChildren) width += child->GetWidth(lineEndHang, lineEndHangLimit);
    return width;
}

void ComposeContext::GetLineEndAdjustment(double* trail, double* tailAdjust, int32_t* trailingCount,
                                          double* letterAmount, double* hang) {
    if (!fChildren.empty()) fChildren.back()->GetLineEndAdjustment(trail, tailAdjust, trailingCount, letterAmount, hang);
}

bool ComposeContext::IsInDropcap() { return fParent && fParent->IsInDropcap(); }

ComposeContext* ComposeContext::CreateChildContext(uint32_t) { return nullptr; }

void ComposeContext::CollectJustification(int32_t alignment, uint32_t* lineFlags, AkiInformation* table) {
    for (ComposeContext* child : fChildren) child->CollectJustification(alignment, lineFlags, table);
}

bool ComposeContext::MarkLineStart(bool force) {
    for (ComposeContext* child : fChildren) {
        if (child->MarkLineStart(force)) return true;
    }
    return false;
}

bool ComposeContext::MarkLineEnd(bool force) {
    for (auto it = fChildren.rbegin(); it != fChildren.rend(); ++it) {
        if ((*it)->MarkLineEnd(force)) return true;
    }
    return false;
}

void ComposeContext::SetCharOrigins(const double* origins) {
    for (ComposeContext* child : fChildren) {
        child->SetCharOrigins(origins);
        origins += 2 * static_cast<size_t>(child->GetCharCount());
    }
}

ComposeContext* ComposeContext::FirstLeaf() {
    ComposeContext* context = this;
    while (!context->fChildren.empty()) context = context->fChildren.front();
    return context;
}

ComposeContext* ComposeContext::LastLeaf() {
    ComposeContext* context = this;
    while (!context->fChildren.empty()) context = context->fChildren.back();
    return context;
}

uint16_t ComposeContext::ClassOfLeafBefore() {
    ContextLeafIterator it(this, ContextLeafIterator::kFirstLeaf);
    for (--it; it; --it) {
        uint16_t c = 0;
        if (it.Get()->GetLastCharInfo(&c, nullptr, nullptr, true)) return c;
    }
    return TQ_CharUtils::kClassLineEdge;
}

uint16_t ComposeContext::ClassOfLeafAfter() {
    ContextLeafIterator it(this, ContextLeafIterator::kLastLeaf);
    for (++it; it; ++it) {
        uint16_t c = 0;
        if (it.Get()->GetFirstCharInfo(&c, nullptr, nullptr, true)) return c;
    }
    return TQ_CharUtils::kClassLineEdge;
}

// Walks the parent's text children from the last back to this one; the first tab character
// found answers. It ends the line's text only when it is the last character of the parent's last
// text context.
bool ComposeContext::IsFollowedByTab(bool* endsWithTab) {
    if (!fParent) return false;
    bool firstText = true;
    const std::vector<ComposeContext*>& siblings = fParent->fChildren;
    for (auto it = siblings.rbegin(); it != siblings.rend(); ++it) {
        ComposeContext* sibling = *it;
        if (TE::UTF16String* text = sibling->GetText()) {
            const char32_t last = text->IsEmpty() ? 0 : text->LastCodePoint();
            const bool atEnd = IsTabCharacter(last);
            if (atEnd || FindCodePoint(*text, IsTabCharacter) >= 0) {
                if (endsWithTab) *endsWithTab = atEnd && firstText;
                return true;
            }
            firstText = false;
        }
        if (sibling == this) break;
    }
    return false;
}

double ComposeContext::GetParagraphStartAki(uint32_t position) {
    uint16_t mojikumiClass = 0;
    TextRun run;
    if (!GetFirstCharInfo(&mojikumiClass, nullptr, &run, true)) return 0.0;
    TQ_Globals* settings = Settings();
    if (!settings || position != settings->fParagraphStart + settings->fParagraphStartExtent) return 0.0;
    if (!run.fStyle) return 0.0;
    TE::IMojikumiStyle* facet = run.fStyle->GetMojikumiStyle();
    TE::IMojikumiTable* table = settings->GetMojikumiTable();
    if (!facet || !table) return 0.0;
    constexpr double kUseTable = -1.0;  // the facet's fixed aki says: ask the table
    if (facet->GetAkiBefore() != kUseTable) return 0.0;
    const bool vertical = (run.fFlags & (TextRun::kUpright | TextRun::kUprightRoman)) != 0;
    const double em = run.fStyle->GetEmSize(vertical);
    constexpr uint16_t kParagraphStartClass = 23;
    AkiTriple aki;
    table->GetAkiBefore(mojikumiClass, kParagraphStartClass, em, vertical, &aki);
    return aki.opt;
}

double ComposeContext::DistanceToChar(uint32_t codePoint, bool* found) {
    if (found) *found = false;
    if (!fParent || fParent->fChildren.size() < 2 || fParent->fChildren.back() == this) return 0.0;
    const std::vector<ComposeContext*>& siblings = fParent->fChildren;
    size_t i = 0;
    while (i < siblings.size() && siblings[i] != this) ++i;
    double distance = 0.0;
    for (++i; i < siblings.size(); ++i) {
        ComposeContext* sibling = siblings[i];
        if (TE::UTF16String* text = sibling->GetText()) {
            const int64_t k = FindCodePoint(*text, [codePoint](char32_t c) { return c == codePoint; });
            if (k >= 0) {
                if (found) *found = true;
                TQ_GlyphLayout* layout = sibling->GetGlyphLayout();
                return distance + (layout ? layout->WidthBetween(0, static_cast<uint32_t>(k)) : 0.0);
            }
        }
        distance += sibling->GetWidth(nullptr, nullptr);
    }
    return distance;
}

double ComposeContext::LimitJustifySpace(const TQ_Globals* settings, double hang, double natural, double width,
                                         int32_t alignment, const uint32_t* lineFlags, double lastAfter) {
    constexpr double kTolerance = 0.000488;
    if (hang <= kTolerance) return 0.0;
    const uint32_t mode = settings ? settings->fHangingMode : 0;
    const double over = natural - width;
    const bool last = !lineFlags || LineFlags::IsLastSegment(*lineFlags);
    const bool justified = alignment == LineAlignment::kJustify;
    if (over <= kTolerance) {
        // A line that fits hangs only when the mode asks its last character to hang always.
        return mode == 2 && last && justified ? hang : 0.0;
    }
    const double m = std::min(over, hang);
    if (!last) return m;
    if (mode != 1) return hang;
    if (!justified) return m;
    // Justified, hanging when needed: only the last character's own after-aki leaves the line
    // when that is what the line is too long by.
    return hang - over > kTolerance && over - lastAfter <= kTolerance ? lastAfter : hang;
}

// --- Leaf iterator ------------------------------------------------------------------------------

namespace {

// The next leaf after `context` in text order (any leaf, with or without characters).
ComposeContext* NextLeaf(ComposeContext* context) {
    for (ComposeContext* c = context; c && c->Parent(); c = c->Parent()) {
        ComposeContext* parent = c->Parent();
        for (size_t i = 0; i + 1 < parent->ChildCount(); ++i) {
            if (parent->Child(i) == c) return parent->Child(i + 1)->FirstLeaf();
        }
    }
    return nullptr;
}

ComposeContext* PreviousLeaf(ComposeContext* context) {
    for (ComposeContext* c = context; c && c->Parent(); c = c->Parent()) {
        ComposeContext* parent = c->Parent();
        for (size_t i = 1; i < parent->ChildCount(); ++i) {
            if (parent->Child(i) == c) return parent->Child(i - 1)->LastLeaf();
        }
    }
    return nullptr;
}

}  // namespace

ContextLeafIterator::ContextLeafIterator(ComposeContext* context, Mode mode)
    : fContext(!context                ? nullptr
               : mode == kFirstLeaf    ? context->FirstLeaf()
               : mode == kLastLeaf     ? context->LastLeaf()
                                       : context) {}

ContextLeafIterator& ContextLeafIterator::operator++() {
    do {
        fContext = NextLeaf(fContext);
    } while (fContext && fContext->GetCharCount() == 0);
    return *this;
}

ContextLeafIterator& ContextLeafIterator::operator--() {
    do {
        fContext = PreviousLeaf(fContext);
    } while (fContext && fContext->GetCharCount() == 0);
    return *this;
}
