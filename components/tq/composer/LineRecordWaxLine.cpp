// A line record leaves the engine as a host wax line and comes back as one when the host asks
// for the line to be rebuilt.
//
// A record's segments always lie inside the paragraph's indents, while a wax line whose segment
// mark is clear holds its one segment as the whole column, indents included: the export widens
// such a segment by the indents and the import narrows it again.

#include "composer/LineRecord.h"

#include "IWaxLine.h"
#include "InterfacePtr.h"
#include "TEInterfaces.h"
#include "composer/TQDropCapTerms.h"
#include "composer/TQGlobals.h"

#include <algorithm>
#include <vector>

namespace {

// The host line's direction, set through the host interface of the line behind the adapter;
// nothing happens for a line that does not answer it.
void SetDirection(TE::IWaxLine* wax, bool rightToLeft) {
    IVXUnknown* host = TE::HostWaxLineOf(wax);
    InterfacePtr<IWaxLineDirection> direction(host, IID_IWAXLINEDIRECTION);
    if (direction) direction->SetRightToLeft(rightToLeft ? 1 : 0);
}

// The end indent of the last line, when it leaves the indent on its side at least 0.
double SideWithEndIndent(const TQ_Globals* s, const LineRecord* R, double side) {
    // With a side of 12, a pending indent of -5 gives 7, while -20 would give -8, so the side
    // stays 12. A pending indent of exactly 0 counts as none.
    if (R->fLastLine && s->fPendingEndIndent != 0.0 && s->fPendingEndIndent + side >= 0.0) {
        return s->fPendingEndIndent + side;
    }
    return side;
}

// Splits the items into two parallel arrays, one entry per item in the same order, because the
// host takes extents and line counts separately. A record without items makes no call at all.
void ExportItems(const LineRecord* R, TE::IWaxLine* wax) {
    if (!R->HasItems()) return;
    std::vector<double> extents;
    std::vector<uint32_t> lines;
    for (const MultiLineItem& item : *R->Items()) {
        extents.push_back(item.extent);
        // Clamped before the cast, since a count of -1 would turn into 4294967295 as an unsigned
        // value.
        lines.push_back(static_cast<uint32_t>(std::max(item.lines, 0)));
    }
    wax->SetPositionValues(static_cast<int32_t>(extents.size()), extents.data(), lines.data());
}

}  // namespace

// Writes the line-wide values first, then the segments through one of the two segment exports, and
// the direction last. A null record or line does nothing. The settings may be null: the carried
// state is then 0, the height goes out undivided and no indents are added.
void LineRecord::ExportToHostLine(LineRecord* R, TE::IWaxLine* W, uint32_t chars, bool hasValues) {
    if (!R || !W) return;
    TQ_Globals* s = R->fSettings;
    W->SetCarriedState(s ? s->fNoSubstitutionLog : 0);
    W->SetParcelKey(R->fParcelKey);
    W->SetLineRealB(R->fY);
    W->SetLineRealG(R->fFirstBaselineHeight, R->fHeightKind == 5 ? 0 : R->fHeightKind);
    W->SetLineFlagH(R->fFirstBaselineMark != 0);
    W->SetLineFlagG(R->fPageSideFlag != 0);
    W->SetLineRealF(R->fBulletInset);
    W->SetLineBaseline(R->fNextIndentToHere);
    W->SetGridOffset(R->fGridMode, R->fGridOffset);
    W->SetGridAlignment(R->fAlignmentMode);
    W->SetLineFlagI(R->fStartLineState != 0);

    const RunMetrics& m = R->fMetrics;
    // Composer kind 1 divides the height, so that A and B add up to Field(1): with Field(1) at 14
    // and Field(4) at 6 the host gets 6 and 8. Other kinds put the whole height in A.
    if (s && s->fComposerKind == 1) {
        W->SetLineHeightA(m.Field(4));
        W->SetLineHeightB(m.Field(1) - m.Field(4));
        double offset = 0.0;
        // The shift is zero or, for a positive metric, negative: with Field(4) at 6, alignment 1
        // gives -6 and alignments 3 and 5 give -3. Alignments not listed keep 0.
        switch (s->fGridAlignment) {
            case 0: offset = -m.Field(7); break;
            case 1: offset = -m.Field(4); break;
            case 3:
            case 5: offset = -m.Field(4) / 2.0; break;
            default: break;
        }
        W->SetBaselineShift(offset);
    } else {
        W->SetLineHeightA(m.Field(1));
        W->SetLineHeightB(0.0);
        W->SetBaselineShift(0.0);
    }

    // The segment mark takes precedence: a line with both marks gets flag E only. The import reads
    // flag E back to decide whether the segment still includes the indents.
    if (R->fSegmentMark) {
        W->SetLineFlagE(true);
    } else if (R->fEndMark) {
        TE::IRecomposeHelper* helper = s ? s->fRecomposeHelper : nullptr;
        const int32_t start = helper ? helper->GetLineStart() : 0;
        // The helper is asked only when the line has values. With no helper the answer is false,
        // so flag F is set.
        const bool singleLine =
            hasValues && helper && helper->RequiresSingleLineMode(start, start + static_cast<int32_t>(chars));
        if (!singleLine) W->SetLineFlagF(true);
    }
    // The drop cap export dereferences the settings and the drop cap unchecked, so this condition
    // has to establish both.
    if (s && R->fLineNumber == 1 && R->HasItems() && s->fCurrentDropCap) {
        ExportSegmentsWithDropCap(R, s, W, chars);
    } else {
        ExportSegments(R, s, W, chars);
    }
    SetDirection(W, R->fRightToLeft != 0);
}

void LineRecord::ExportSegments(LineRecord* R, TQ_Globals* s, TE::IWaxLine* W, uint32_t chars) {
    W->SetSegmentCount(R->fSegmentCount);
    // A count below 1 is still passed to the host, but neither segments nor items follow it.
    if (R->fSegmentCount < 1) return;
    if (!R->fSegmentMark) {
        double a = 0.0, b = 0.0;
        if (s) {
            // A positive indent-to-here replaces both the paragraph indent and the first-line
            // indent on the side where the line starts: left, or right when the text runs right to
            // left. The pending end indent applies to the opposite side.
            const bool indentToHere = R->fIndentBeyondWrap && R->fIndentToHere > 0.0;
            const double firstLine = R->fLineNumber == 1 ? s->fFirstLineIndent : 0.0;
            if (!s->fRightToLeft) {
                a = indentToHere ? R->fIndentToHere : s->fLeftIndent + firstLine;
                b = SideWithEndIndent(s, R, s->fRightIndent);
            } else {
                b = indentToHere ? R->fIndentToHere : s->fRightIndent + firstLine;
                a = SideWithEndIndent(s, R, s->fLeftIndent);
            }
        }
        const LineSegment& first = R->fSegments[0];
        W->SetSegmentLeft(first.left - a, 0);
        W->SetSegmentWidth(a + first.width + b, 0);
        W->SetSegmentCharCount(chars, 0);
    } else {
        for (int16_t i = 0; i < R->fSegmentCount; ++i) {
            const LineSegment& segment = R->fSegments[static_cast<std::size_t>(i)];
            W->SetSegmentLeft(segment.left, i);
            W->SetSegmentWidth(segment.width, i);
            W->SetSegmentCharCount(segment.characterCount, i);
        }
    }
    ExportItems(R, W);
}

void LineRecord::ExportSegmentsWithDropCap(LineRecord* R, TQ_Globals* s, TE::IWaxLine* W, uint32_t chars) {
    const int16_t n = R->fSegmentCount;
    if (n < 1) {
        ExportSegments(R, s, W, chars);
        return;
    }
    const double w = TQDropCap::Width(s->fCurrentDropCap);
    const uint32_t dc = static_cast<uint32_t>(std::max(TQDropCap::Characters(s->fCurrentDropCap), 0));
    const bool rtl = s->fRightToLeft != 0;
    const LineSegment* seg = R->fSegments.get();
    // A first segment with exactly the drop cap's characters already stands for it, so the indexes
    // stay as they are. Otherwise a segment is put in front and the rest move up by one. A single
    // segment is split even when its count matches.
    const bool holdsDropCap = n != 1 && seg[0].characterCount == dc;
    W->SetSegmentCount(holdsDropCap ? n : n + 1);
    // Right to left, the drop cap sits at the right edge: a segment at 0 with width 200 and a drop
    // cap 30 wide give 170.
    W->SetSegmentLeft(rtl ? seg[0].left + seg[0].width - w : seg[0].left, 0);
    W->SetSegmentWidth(w, 0);
    W->SetSegmentCharCount(dc, 0);
    if (holdsDropCap) {
        for (int16_t i = 1; i < n; ++i) {
            W->SetSegmentLeft(seg[i].left, i);
            W->SetSegmentWidth(seg[i].width, i);
            W->SetSegmentCharCount(seg[i].characterCount, i);
        }
    } else {
        // Left positions after segment 0 are relative to it. Right to left, segment 0 now starts
        // at 170, so -170 leads back to the old left edge.
        W->SetSegmentLeft(rtl ? -(seg[0].width - w) : w, 1);
        W->SetSegmentWidth(seg[0].width - w, 1);
        if (n == 1) {
            // Never below 0: a count that the drop cap's characters exceed is empty.
            W->SetSegmentCharCount(chars > dc ? chars - dc : 0, 1);
        } else {
            // The drop cap's characters come off the first segment when it holds them all, else
            // off the segments after it that hold any, never taking a count below 0.
            uint32_t owed = dc;
            const uint32_t first = seg[0].characterCount;
            if (first >= dc) owed = 0;
            W->SetSegmentCharCount(first >= dc ? first - dc : 0, 1);
            // With 3 drop cap characters and counts of 0, 2 and 5, the 2 drops to 0 and the 5 to
            // 4, which leaves nothing owed.
            for (int16_t i = 1; i < n; ++i) {
                uint32_t count = seg[i].characterCount;
                if (owed > 0 && count != 0) {
                    const uint32_t taken = std::min(count, owed);
                    count -= taken;
                    owed -= taken;
                }
                W->SetSegmentLeft(rtl ? -(seg[0].width - seg[i].left - w) : seg[i].left, i + 1);
                W->SetSegmentWidth(seg[i].width, i + 1);
                W->SetSegmentCharCount(count, i + 1);
            }
        }
    }
    const TQ_LinebreakGlobals* lb = dynamic_cast<const TQ_LinebreakGlobals*>(s);
    // Overrides the grid offset ExportToHostLine has already set, so it must come after that call.
    // Settings of another type fail the cast and keep the earlier offset.
    if (R->fGridMode != 0 && lb && lb->fGridFree == 0) W->SetGridOffset(0, 0.0);
    ExportItems(R, W);
}

// Builds a new record from the host line and settings, and hands it to the caller. A null host
// line still gives a record, with zero metrics and one segment. The settings may be null, in which
// case no indents are taken off.
LineRecord* LineRecord::CreateFromWaxLine(TQ_Globals* s, TE::IWaxLine* W, int32_t counter, uint16_t lineNumber) {
    auto* R = new LineRecord;
    R->fSettings = s;
    R->fY = -1.0;
    const double extent = W ? W->GetLineHeightA() : 0.0;
    for (int field = 1; field <= 5; ++field) R->fMetrics.Field(field) = extent;
    R->fLineCounter = counter;
    R->fLineNumber = lineNumber;
    if (!W) {
        R->SetSegmentCount(1);
        return R;
    }
    R->fCarriedFlag = W->GetCarriedState();
    R->fGridMode = W->GetGridOffsetMode();
    R->fGridOffset = W->GetGridOffset();
    W->GetParcelKey(&R->fParcelKey);
    R->fParcelId = s && s->fRebuildHelper ? s->fRebuildHelper->GetParcelId() : 0;
    R->fColumnLeft = W->GetSegmentLeft(0);
    R->fSegmentMark = W->GetLineFlagE() ? 1 : 0;
    R->fBulletInset = W->GetLineRealF();
    R->fIndentToHere = R->fNextIndentToHere = W->GetLineBaseline();
    // A count of 0 becomes 1, so segment 0 can be read below, and segments past the 32nd are
    // dropped.
    const int16_t n = static_cast<int16_t>(std::clamp(W->GetSegmentCount(), 1, 32));
    R->SetSegmentCount(n);
    LineSegment* seg = R->fSegments.get();
    if (n == 1) {
        seg[0].left = R->fColumnLeft;
        seg[0].width = W->GetSegmentWidth(0);
        if (!R->fSegmentMark && s) {
            const double firstLine = lineNumber == 1 ? s->fFirstLineIndent : 0.0;
            if (!s->fRightToLeft) {
                seg[0].left += s->fLeftIndent + firstLine;
                seg[0].width -= s->fLeftIndent + firstLine + s->fRightIndent;
            } else {
                seg[0].left += s->fLeftIndent;
                seg[0].width -= s->fLeftIndent + s->fRightIndent + firstLine;
            }
        }
        // The whole line's count, matching the export, which gives an unmarked line's segment all
        // its characters.
        seg[0].characterCount = W->GetCharCount();
        seg[0].textWidth = W->GetSegmentEndWidth(0);
        seg[0].justifiedWidth = W->GetSegmentEndLimit(0);
        R->fColumnRight = R->fColumnLeft + seg[0].width;
    } else {
        for (int16_t i = 0; i < n; ++i) {
            seg[i].left = W->GetSegmentLeft(i);
            seg[i].width = W->GetSegmentWidth(i);
            seg[i].characterCount = W->GetSegmentCharCount(i);
            seg[i].textWidth = W->GetSegmentEndWidth(i);
            seg[i].justifiedWidth = W->GetSegmentEndLimit(i);
        }
        // The last segment's position counts from the column's left: a column at 50 and a segment
        // at 120 with width 80 end at 250.
        R->fColumnRight = seg[n - 1].left + R->fColumnLeft + seg[n - 1].width;
    }
    // The direction comes from the settings, not from the host line, which is set to match. Null
    // settings mean left to right.
    const bool rtl = s && s->fRightToLeft;
    SetDirection(W, rtl);
    R->fRightToLeft = rtl ? 1 : 0;
    return R;
}
