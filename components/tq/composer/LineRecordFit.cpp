// Frame fitting: the record of a new line, made from the record of the line before it.
//
// The line is placed below its predecessor; the host's parcel answers the free horizontal bands
// at that height (the band query), which become at most five segments with the paragraph's
// indents, wrap insets, drop-cap reach and indent-to-here position taken off. Segments too narrow
// for the line's shortest text are dropped, and the line moves down until one is wide enough. A
// line in no parcel gets one wide segment instead.
//
// The host's answers end the retries in practice; every loop here is bounded all the same. A line
// for which no band is wide enough keeps the band the host offers again however wide it asks (the
// line is wider than anything the frame has there, and is set overfull); when the retries run out
// it keeps the last band it was offered, or with none at all no segment.

#include "composer/LineRecord.h"

#include "TEInterfaces.h"
#include "VXAssert.h"
#include "composer/LinePrice.h"
#include "composer/TQDropCapTerms.h"
#include "composer/TQGlobals.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using LinePrice::kWidthTolerance;

// Passes of CreateAt over the band query, band queries per fit, and lines beside a drop cap
// skipped in a row; each far above what a host needs.
constexpr int kMaxFitPasses = 24;
constexpr int kMaxBandQueries = 16;
constexpr int kMaxSkippedLines = 64;

double Width(const TE::Rect& r) { return r.right - r.left; }
bool NonZero(double v) { return !(v == 0.0); }  // a NaN inset counts as not 0

TQ_LinebreakGlobals* LinebreakSettings(const LineRecord* record) {
    return dynamic_cast<TQ_LinebreakGlobals*>(record ? record->fSettings : nullptr);
}

double DropCapWidth(const TQ_Globals* s) { return s->fCurrentDropCap ? TQDropCap::Width(s->fCurrentDropCap) : 0.0; }

double MetricOfKind(const RunMetrics& m, uint32_t kind) { return m.v[std::min<uint32_t>(kind, 9)]; }

LineRecord* CreateAtDepth(LineRecord* prev, const RunMetrics* M, double w, uint32_t mode, bool b, int depth);

bool SameBands(const LineRecord& a, const LineRecord& b) {
    if (a.fSegmentCount != b.fSegmentCount || a.fSegmentCount == 0) return false;
    for (int16_t i = 0; i < a.fSegmentCount; ++i) {
        if (a.Segments()[i].width != b.Segments()[i].width || a.Segments()[i].left != b.Segments()[i].left) return false;
    }
    return true;
}

// A line in no parcel: one segment, as wide as the line needs.
LineRecord* CreateUnbounded(LineRecord* prev, LineRecord* N, const RunMetrics* M, double w, bool b) {
    const TQ_Globals* s = prev->fSettings;
    N->fMetrics = *M;
    N->fY = prev->fY + M->Field(1);
    N->SetSegmentCount(1);
    LineSegment& segment = N->Segments()[0];
    if (w >= prev->Segments()[0].width) {
        segment.width = std::max(2.0 * w, 360.0);
        N->fWidened = 1;
    } else {
        segment = prev->Segments()[0];
    }
    if (b && s) {
        const double d = s->fPendingEndIndent;
        segment.width -= d;
        if (s->fRightToLeft) segment.left += d;
    }
    N->fLineCounter = prev->fLineCounter + 10;
    N->fParcelId = N->fParcelKey = 0;
    N->fLastLine = b ? 1 : 0;
    LineRecord::CarryMultiLineItems(prev, N);
    LineRecord::InitGridAlign(N);
    LineRecord::GridAlignOffset(N, LinebreakSettings(N));
    return N;
}

LineRecord* CreateAtDepth(LineRecord* prev, const RunMetrics* M, double w, uint32_t mode, bool b, int depth) {
    if (!prev || !M) return nullptr;
    auto* N = new LineRecord;
    N->CopyFieldsFrom(*prev);
    N->fLineNumber = static_cast<uint16_t>(prev->fLineNumber + 1);
    if (prev->fParcelKey == 0 && prev->fSegmentCount > 0) return CreateUnbounded(prev, N, M, w, b);

    TQ_LinebreakGlobals* s = LinebreakSettings(prev);
    const double wMin = w > 1.0 ? w - kWidthTolerance : w;
    double W = wMin;
    // The segments of the last answer before the narrow ones were dropped: what the line keeps
    // when no band is ever wide enough.
    LineRecord offered;
    for (int pass = 0; pass < kMaxFitPasses; ++pass) {
        N->fMetrics = *M;
        N->fLineCounter = prev->fLineCounter + 10;
        N->fParcelKey = prev->fParcelKey;
        N->fLastLine = b ? 1 : 0;
        N->ClearItems();
        LineRecord::CarryMultiLineItems(prev, N);
        LineRecord::InitGridAlign(N);
        LineRecord::GridAlignOffset(N, s);
        N->fIndentToHere = N->fNextIndentToHere = prev->fNextIndentToHere > 0.0 ? prev->fNextIndentToHere : 0.0;
        N->SetSegmentCount(0);
        LineRecord::FitInFrame(N, prev->fY, W, prev->fMetrics.Field(1), prev->fCharAlignOffset, prev->fAlignmentMode,
                               mode, b);
        if (N->fSegmentCount > 0) {
            // The host offers what it offered before, however wide the line asks: the line is
            // wider than anything the frame has here, and keeps that band.
            if (SameBands(offered, *N) && offered.fParcelKey == N->fParcelKey && offered.fY == N->fY) return N;
            offered.CopySegmentsFrom(*N);
            offered.fParcelKey = N->fParcelKey;
            offered.fY = N->fY;
        }

        double dropped = 0.0;
        while (N->fSegmentCount > 0 && wMin > N->Segments()[0].width) {
            dropped = N->Segments()[0].width;
            N->RemoveFirstSegment();
        }
        if (N->fSegmentCount == 0) {
            if (N->HasItems() && (static_cast<int16_t>(prev->fLineNumber) > 0 || !(s && s->fCurrentDropCap)) &&
                depth < kMaxSkippedLines) {
                // The line beside the drop cap has no room: it is skipped, and the text goes on
                // on the line after it.
                LineRecord* next = CreateAtDepth(N, M, wMin, 0, b, depth + 1);
                LineRecord::Release(N);
                N = next;
                if (!N) return nullptr;
            } else if (s) {
                const double d = s->fLineInfos.empty() ? wMin : std::max(Width(s->fLineInfos.front()) - dropped, 3.0);
                W += d;
            }
        }
        if (s && prev->fParcelKey != N->fParcelKey && s->fGridValue > 0 && s->fGridOn && prev->fSegmentCount > 0) {
            // On the layout grid the line stays in its predecessor's parcel.
            N->fParcelKey = prev->fParcelKey;
            N->fParcelId = prev->fParcelId;
            N->fY = M->Field(4) +
                    ComputeFirstBaselineOffset(M->Field(4), prev->fAlignmentMode, prev->fMetrics.Field(1),
                                               prev->fCharAlignOffset, N->fAlignmentMode, M->Field(1),
                                               N->fCharAlignOffset) +
                    prev->fY;
            N->CopySegmentsFrom(*prev);
        }
        if (N->fSegmentCount > 0) return N;
    }
    VX_ASSERT(false, "LineRecord::CreateAt: the frame offers no band wide enough for the line");
    if (offered.fSegmentCount > 0) N->CopySegmentsFrom(offered);
    return N;
}

}  // namespace

LineRecord* LineRecord::CreateAt(LineRecord* previous, const RunMetrics* metrics, double width, uint32_t mode,
                                 bool lastLine) {
    return CreateAtDepth(previous, metrics, width, mode, lastLine, 0);
}

void LineRecord::FitInFrame(LineRecord* R, double y, double W, double L, double G, uint32_t p, uint32_t mode, bool b) {
    TQ_LinebreakGlobals* s = LinebreakSettings(R);
    if (!s || !s->fRecomposeHelper) {
        VX_ASSERT(s != nullptr, "LineRecord::FitInFrame outside a recompose");
        return;
    }
    TE::IRecomposeHelper* helper = s->fRecomposeHelper;
    const uint16_t n = R->fLineNumber;
    double w2 = W;
    if (n == 1 && s->fFirstLineIndent > 0.0 && !R->HasItems()) {
        w2 = W + s->fFirstLineIndent;
    } else if (R->HasItems() && s->fCurrentDropCap) {
        w2 = std::max(DropCapWidth(s), W);
    }
    const double A = s->fComposerKind == 1 ? R->fMetrics.Field(4) : R->fMetrics.Field(1);
    const double below = R->fMetrics.Field(1) - A;
    if (L != -1.0 && mode != 2) {
        y += ComputeFirstBaselineOffset(A, p, L, G, R->fAlignmentMode, R->fMetrics.Field(1), R->fCharAlignOffset);
    }
    R->fHeightKind = s->fLinebreakFlag;
    double extra = 0.0;
    if (n == 1 && s->fCompositionOption25 && s->fCompositionStyle) {
        // The first line's extents: the rule above the paragraph's offset and weight.
        double a = 0.0, bb = 0.0, c = 0.0, d = 0.0;
        s->fCompositionStyle->GetRuleGeometry(true, &a, &bb, &c, &d);
        extra = c + d;
    }
    const bool plain = mode != 2 && n != 1 && !R->HasItems() && !s->fGridOn;
    R->fRightToLeft = s->fRightToLeft;
    const int32_t lastIndex = static_cast<int32_t>(helper->GetLineCount()) - 1;
    const uint32_t index = static_cast<uint32_t>(std::max(0, std::min(R->fLineCounter, lastIndex)));

    bool mark = false, pageSide = false;
    double columnLeft = R->fColumnLeft, columnRight = R->fColumnRight;
    double askedY = y;
    uint32_t kind = R->fHeightKind;
    bool answered = false;
    for (int q = 0; q < kMaxBandQueries && !answered; ++q) {
        answered = helper->GetLineBands(w2, A, std::max(MetricOfKind(R->fMetrics, kind), extra), R->fGridMode,
                                        R->fGridOffset, R->fAlignmentMode, R->fMetrics.Field(1), R->fCharAlignOffset,
                                        below, index, plain, &R->fParcelKey, &askedY, &kind, s->fLineInfos, &mark,
                                        &pageSide, &columnLeft, &columnRight);
        if (!answered) s->fLinebreakFlag = kind;
    }
    R->fHeightKind = kind;
    R->fFirstBaselineMark = mark ? 1 : 0;
    R->fPageSideFlag = pageSide ? 1 : 0;
    if (!answered) {
        VX_ASSERT(false, "LineRecord::FitInFrame: the host gives no bands for the line");
        s->fLineInfos.clear();
        return;
    }
    R->fColumnLeft = columnLeft;
    R->fColumnRight = columnRight;
    if (R->fFirstBaselineMark && R->HasItems() && (!s->fCurrentDropCap || mode == 1)) R->ClearItems();
    double h;
    if (R->fHeightKind == 5) {
        s->fLinebreakFlag = 0;
        R->fMetrics.Field(6) = s->fLineInfos.empty() ? 0.0 : s->fLineInfos.front().bottom - s->fLineInfos.front().top;
        h = R->fMetrics.Field(1);
    } else {
        h = MetricOfKind(R->fMetrics, R->fHeightKind);
    }
    R->fFirstBaselineHeight = std::max(h, extra);
    if (s->fRightToLeft) {
        BuildSegmentsRightToLeft(R, s, b, W, w2);
    } else {
        BuildSegmentsLeftToRight(R, s, b, W, w2);
    }
}

namespace {

// What both directions share: the start indent and the first-line addition of the line, from
// the start-side indent L, the start inset and the drop cap's reach X.
void StartIndent(const LineRecord* R, const TQ_LinebreakGlobals* s, double L, double startInset, double X,
                 double* S0, double* F, uint8_t* beyondWrap) {
    const double fli = s->fFirstLineIndent;
    const bool pref = s->fDocumentPreference != 0;
    *F = 0.0;
    if (R->fLineNumber == 1) {
        if (R->HasItems() && s->fCurrentDropCap) {
            X -= DropCapWidth(s);
            if (fli > 0.0) X -= fli;
        }
        const double M = std::max(X, startInset);
        if (fli < 0.0) {
            *S0 = pref ? std::max(fli + startInset + L, X) : std::max(fli + L, M);
        } else {
            *F = fli;
            *S0 = pref ? std::max(L + startInset, X) : std::max(L, M);
        }
        return;
    }
    const double M = std::max(X, startInset);
    const double Y = R->HasItems() && s->fCurrentDropCap ? DropCapWidth(s) + fli : 0.0;
    if (R->fIndentToHere > M) {
        *beyondWrap = 1;
        *S0 = std::max({L, R->fIndentToHere, startInset});
        *S0 = pref ? std::max(*S0, X) : std::max(*S0, M);
    } else {
        *S0 = pref ? std::max(L + startInset + std::max(Y, 0.0), X) : std::max(L, M);
    }
}

double DropCapReach(const LineRecord* R, const TQ_LinebreakGlobals* s) {
    if (!R->HasItems()) return 0.0;
    TE::Rect parcel;
    s->GetLineInfo(&parcel, R->fParcelKey);
    return R->Items()->back().extent - (R->fColumnLeft - parcel.left);
}

// The segment mark (the line does not fill its column as one segment) and the bullet inset of
// a paragraph's first line.
void MarkSegmentsAndBullet(LineRecord* R, const TQ_LinebreakGlobals* s, double startInset, double endInset,
                           std::size_t bands) {
    R->fSegmentMark = (NonZero(endInset) || NonZero(startInset) || R->HasItems() || bands > 1 ||
                       (s->fGridValue > 0 && s->fGridOn))
                          ? 1
                          : 0;
    R->fBulletInset = 0.0;
    if (R->fLineNumber == 1 && s->fBNType != 0) {
        if (R->fRightToLeft) {
            if (NonZero(endInset)) R->fBulletInset = endInset;
        } else if (NonZero(startInset)) {
            R->fBulletInset = startInset;
        }
    }
}

double EndIndent(const TQ_LinebreakGlobals* s, bool b, double side) {
    double E = side;
    if (b && s->fPendingEndIndent != 0.0 && s->fPendingEndIndent + side >= 0.0) E = s->fPendingEndIndent + side;
    return E;
}

}  // namespace

void LineRecord::BuildSegmentsLeftToRight(LineRecord* R, TQ_LinebreakGlobals* s, bool b, double w, double w2) {
    std::vector<TE::Rect>& B = s->fLineInfos;
    if (B.empty()) return;
    const double startInset = B.front().left - R->fColumnLeft;
    const double endInset = R->fColumnRight - B.back().right;
    const double X = DropCapReach(R, s);
    MarkSegmentsAndBullet(R, s, startInset, endInset, B.size());
    const double E = std::max(EndIndent(s, b, s->fRightIndent) - endInset, 0.0);
    double S0 = 0.0, F = 0.0;
    StartIndent(R, s, s->fLeftIndent, startInset, X, &S0, &F, &R->fIndentBeyondWrap);

    B.back().right -= E;
    B.front().left -= startInset;
    while (B.size() > 1) {
        if (Width(B.front()) >= S0 + w + F) {
            if (w2 > Width(B.back())) B.pop_back();
            break;
        }
        const double t = S0 - (B[1].left - R->fColumnLeft);
        if (t > 0.0) {
            S0 = t;
        } else if (!(R->fLineNumber == 1 && s->fBNType != 0)) {
            S0 = s->fDocumentPreference ? s->fLeftIndent : 0.0;
        }
        B.erase(B.begin());
    }
    S0 += F;
    const int16_t count = static_cast<int16_t>(std::min<std::size_t>(B.size(), kMaxSegments));
    R->SetSegmentCount(count);
    LineSegment* seg = R->Segments();
    seg[0].left = B[0].left + S0;
    seg[0].width = Width(B[0]) - S0;
    for (int16_t i = 1; i < count; ++i) {
        seg[i].left = B[static_cast<std::size_t>(i)].left - B[0].left - S0;
        seg[i].width = Width(B[static_cast<std::size_t>(i)]);
    }
    R->fY = B[static_cast<std::size_t>(count - 1)].bottom;
    R->fParcelId = s->GetLineParcelId(R->fParcelKey, static_cast<uint32_t>(count));
    B.back().right += E;
    B.front().left += startInset;
}

void LineRecord::BuildSegmentsRightToLeft(LineRecord* R, TQ_LinebreakGlobals* s, bool b, double w, double w2) {
    std::vector<TE::Rect>& B = s->fLineInfos;
    if (B.empty()) return;
    std::reverse(B.begin(), B.end());
    const double startInset = R->fColumnRight - B.front().right;
    const double endInset = B.back().left - R->fColumnLeft;
    const double X = DropCapReach(R, s);
    MarkSegmentsAndBullet(R, s, startInset, endInset, B.size());
    const double E = std::max(EndIndent(s, b, s->fLeftIndent) - endInset, 0.0);
    double S0 = 0.0, F = 0.0;
    StartIndent(R, s, s->fRightIndent, startInset, X, &S0, &F, &R->fIndentBeyondWrap);

    B.back().left += E;
    B.front().right += startInset;
    while (B.size() > 1) {
        if (Width(B.front()) >= S0 + w + F) {
            if (w2 > Width(B.back())) B.pop_back();
            break;
        }
        const double t = S0 + (B[1].right - R->fColumnRight);
        if (t > 0.0) {
            S0 = t;
        } else if (!(R->fLineNumber == 1 && s->fBNType != 0)) {
            S0 = s->fDocumentPreference ? s->fRightIndent : 0.0;
        }
        B.erase(B.begin());
    }
    S0 += F;
    const int16_t count = static_cast<int16_t>(std::min<std::size_t>(B.size(), kMaxSegments));
    R->SetSegmentCount(count);
    LineSegment* seg = R->Segments();
    seg[0].left = B[0].left;
    seg[0].width = Width(B[0]) - S0;
    for (int16_t i = 1; i < count; ++i) {
        seg[i].left = B[static_cast<std::size_t>(i)].left - B[0].left;
        seg[i].width = Width(B[static_cast<std::size_t>(i)]);
    }
    R->fY = B[static_cast<std::size_t>(count - 1)].bottom;
    R->fParcelId = s->GetLineParcelId(R->fParcelKey, static_cast<uint32_t>(count));
    B.back().left -= E;
    B.front().right -= startInset;
}

void LineRecord::CreateForGrid(LineRecord* R, TQ_LinebreakGlobals* s) {
    if (!R || !s) return;
    const double n = s->fGridValue;
    double H;
    if (s->fTextOption3) {
        const double c = s->fVertical ? s->fLineFactorVertical : s->fLineFactorHorizontal;
        H = (n - 1.0) * s->fJapaneseOption10 + n * c * s->fJapaneseOption8;
    } else {
        H = n * s->fParcelMeasure;
    }
    RunMetrics metrics;
    for (int field = 1; field <= 5; ++field) metrics.Field(field) = H;
    LineRecord* T = CreateAt(R, &metrics, 1.0, 0, false);
    if (!T) return;
    if (T->fParcelKey == 0) {
        R->fParcelKey = 0;
    } else {
        const double top = s->fLineInfos.empty() ? 0.0 : s->fLineInfos.front().top;
        if (R->fParcelKey == T->fParcelKey) {
            R->fY = top;
        } else {
            R->fParcelKey = T->fParcelKey;
            TE::Rect parcel;
            s->GetLineInfo(&parcel, R->fParcelKey);
            R->fY = parcel.top;
        }
        R->fMetrics.Field(1) = -1.0;
    }
    Release(T);
}
