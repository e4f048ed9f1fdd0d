/*
 * Keeps a paragraph's lines as a chain of reference-counted records and answers the offsets and
 * indents that depend on how a line was fitted. GetOrReuse hands out the chained next line while
 * request and metrics still match, and otherwise drops it and has CreateAt fit a new one. The grid
 * functions derive their offsets from a record's metrics and line number, so these must be set
 * first. ApplyPendingIndent changes the settings object that the records share.
 */
#include "composer/LineRecord.h"

#include "composer/TQGlobals.h"

#include <algorithm>
#include <utility>

LineRecord::LineRecord() = default;

LineRecord::~LineRecord() { Release(std::exchange(fChained, nullptr)); }

LineRecord* LineRecord::Create(TQ_Globals* settings, uint32_t parcelKey, double y, uint32_t composeStart,
                               uint16_t firstNumber) {
    auto* record = new LineRecord;
    record->fSettings = settings;
    record->fY = y;
    record->fParcelKey = parcelKey;
    // Fitting adds 10 to the counter and 1 to the number, so the first real line gets exactly
    // composeStart and firstNumber: a start of 40 is stored as 30.
    record->fLineCounter = static_cast<int32_t>(composeStart) - 10;
    record->fLineNumber = static_cast<uint16_t>(firstNumber - 1);
    return record;
}

void LineRecord::Release(LineRecord* record) {
    // Each record holds one reference of the next: walk the chain instead of letting every
    // destructor release its successor, so a paragraph of many lines never recurses deeply.
    while (record) {
        // Another holder remains, so this record and the rest of its chain stay. If a break node
        // also holds B in the chain A, B, C, freeing A takes B from 2 to 1 and stops there.
        if (record->fRefCount > 1) {
            --record->fRefCount;
            return;
        }
        LineRecord* next = std::exchange(record->fChained, nullptr);
        delete record;
        record = next;
    }
}

void LineRecord::DropChained() { Release(std::exchange(fChained, nullptr)); }

void LineRecord::SetChained(LineRecord* next) { Release(std::exchange(fChained, next)); }

void LineRecord::SetSegmentCount(int16_t count) {
    fSegmentCount = std::max<int16_t>(count, 0);
    fSegments.reset(fSegmentCount > 0 ? new LineSegment[static_cast<std::size_t>(fSegmentCount)]() : nullptr);
}

void LineRecord::AddPositionValue(LineRecord* record, double extent, int32_t lines) {
    if (lines <= 0) return;
    if (!record->fItems) record->fItems = std::make_unique<std::vector<MultiLineItem>>();
    record->fItems->push_back({extent, lines});
    record->DropChained();
}

void LineRecord::CarryMultiLineItems(const LineRecord* from, LineRecord* to) {
    if (!from->fItems) return;
    for (const MultiLineItem& item : *from->fItems) {
        // The count includes the current line, so 3 is handed on as 2, then as 1, and an item at 1
        // ends here.
        if (item.lines <= 1) continue;
        if (!to->fItems) to->fItems = std::make_unique<std::vector<MultiLineItem>>();
        to->fItems->push_back({item.extent, item.lines - 1});
    }
}

void LineRecord::InitGridAlign(LineRecord* record) {
    const TQ_Globals* s = record->fSettings;
    record->fAlignmentMode = 0;
    record->fCharAlignOffset = 0.0;
    if (!s || s->fComposerKind != TE::kJapaneseComposer) return;
    const RunMetrics& m = record->fMetrics;
    record->fAlignmentMode = s->fGridAlignment;
    switch (s->fGridAlignment) {
        case 0: record->fCharAlignOffset = -m.Field(7); break;
        case 1: record->fCharAlignOffset = -m.Field(4); break;
        case 3:
        case 5: record->fCharAlignOffset = -m.Field(4) / 2.0; break;
        default: break;
    }
}

void LineRecord::GridAlignOffset(LineRecord* record, const TQ_LinebreakGlobals* s) {
    record->fGridMode = 0;
    record->fGridOffset = 0.0;
    if (!s || (s->fGridFree == 0 && record->fLineNumber != 1)) return;
    uint32_t mode = s->fGridSetting3;
    // The first line on an active grid is forced to mode 2 unless the mode is 0. The mode is
    // stored for every composer, the offset below just for the Japanese one.
    if (record->fLineNumber == 1 && s->fGridValue >= 1 && s->fGridOn && mode != 0) mode = 2;
    record->fGridMode = mode;
    if (s->fComposerKind != TE::kJapaneseComposer) return;
    const RunMetrics& m = record->fMetrics;
    switch (mode) {
        case 1: record->fGridOffset = -m.Field(7); break;
        case 2: record->fGridOffset = -m.Field(4); break;
        case 3: record->fGridOffset = -m.Field(4) / 2.0; break;
        case 5: record->fGridOffset = m.Field(9) - m.Field(4); break;
        case 6: record->fGridOffset = m.Field(8); break;
        default: break;
    }
}

double ComputeFirstBaselineOffset(double A, uint32_t p, double L, double G, uint32_t q, double D, double E) {
    // F plus A is G + D - E, so with equal alignment offsets the line advances by its own leading:
    // A = 10, D = 14 and G = E = -3 give F = 11 - 7 = 4, and 4 + 10 = 14.
    const double F = (G + D) - (A + E);
    const double X = L + G;
    switch (p) {
        case 0:
        case 2:
        case 3:
            return (q == 1 || q == 5) ? 0.0 : F;
        case 1: {
            if (q == 1) return X;
            // A line without a height metric has no share of the previous offset to scale.
            const double scaled = A != 0.0 ? G * E / A : 0.0;
            return std::max(X, (D - scaled) - (A + E));
        }
        case 4:
            // Never above the previous line's y. A line aligned as the previous one stands its
            // own leading below it, as after modes 0, 2 and 3: adding the previous leading on
            // top of this one would set the lines two leadings apart.
            return std::max(-A, q != 1 ? F : X);
        case 5:
            return (q == 1 || q == 5) ? X - (A + E) : std::max(X - (A + E), F);
        default:
            return 0.0;
    }
}

double LineRecord::LeftOffset(const LineRecord* record, int32_t segmentIndex) {
    // Segment 0 of a marked line has offset 0 because later lefts are measured from it. An
    // unmarked line ignores the index and uses the paragraph's indents.
    if (record->fSegmentMark) {
        if (segmentIndex <= 0 || segmentIndex >= record->fSegmentCount) return 0.0;
        return record->fSegments[static_cast<std::size_t>(segmentIndex)].left;
    }
    const TQ_Globals* s = record->fSettings;
    if (!s) return 0.0;
    if (record->fIndentToHere > 0.0 && !s->fRightToLeft) return record->fIndentToHere;
    if (record->fLineNumber == 1 && !s->fRightToLeft) return s->fLeftIndent + s->fFirstLineIndent;
    if (record->fLastLine && s->fRightToLeft) return s->fLeftIndent + s->fPendingEndIndent;
    return s->fLeftIndent;
}

double LineRecord::ApplyPendingIndent(LineRecord* record) {
    TQ_Globals* s = record->fSettings;
    if (!s) return 0.0;
    const double p = s->fPendingEndIndent;
    if (p > 0.0) {
        if (record->fSegmentCount > 0) {
            LineSegment& last = record->fSegments[static_cast<std::size_t>(record->fSegmentCount - 1)];
            // Gives back the room fitting took off the last line. In right-to-left text the left
            // edge moves: left 50 and width 200 with 20 pending become 30 and 220, and the right
            // edge stays at 250.
            last.width += p;
            if (s->fRightToLeft) last.left -= p;
        }
        // Cleared even when there is no segment, so a second call adds nothing.
        s->fPendingEndIndent = 0.0;
    }
    return p;
}

void LineRecord::SetIndentToHere(LineRecord* record, double v) {
    if (v <= 0.0) {
        record->fIndentToHere = record->fNextIndentToHere = 0.0;
        return;
    }
    record->fIndentToHere = record->fNextIndentToHere = v;
    const TQ_Globals* s = record->fSettings;
    if (record->fSegmentMark || !s || record->fSegmentCount < 1) return;
    // Just the part beyond the side indent comes off: position 50, indent 12 and width 300 leave
    // 262. Each call narrows the segment again.
    const double beyond = v - (s->fRightToLeft ? s->fRightIndent : s->fLeftIndent);
    if (beyond > 0.0) record->fSegments[0].width -= beyond;
}

void LineRecord::SetNextIndentToHere(LineRecord* record, double v) {
    const TQ_Globals* s = record->fSettings;
    if (record->fIndentBeyondWrap || !s) {
        record->fNextIndentToHere = v;
    } else if (record->fSegmentMark && record->fSegmentCount > 0) {
        TE::Rect parcel;
        s->GetLineInfo(&parcel, record->fParcelKey);
        const LineSegment& first = record->fSegments[0];
        // Stored relative to the parcel, since the next line's segment may start elsewhere: 20 in
        // a segment at 130 in a parcel at 100 becomes 50.
        record->fNextIndentToHere = s->fRightToLeft ? v + parcel.right - (first.left + first.width)
                                                    : v + first.left - parcel.left;
    } else if (record->fLineNumber == 1 && s->fFirstLineIndent < 0.0) {
        // A position that does not reach past the hanging part, such as 8 with a first-line indent
        // of -12, leaves the stored value as it was.
        if (s->fFirstLineIndent + v > 0.0) record->fNextIndentToHere = v;
    } else {
        record->fNextIndentToHere = v;
    }
}

LineRecord* LineRecord::GetOrReuse(LineRecord* R, const RunMetrics* M, double w, bool b) {
    LineRecord* C = R->fChained;
    const TQ_Globals* s = R->fSettings;
    bool rebuild = C == nullptr;
    if (!rebuild) {
        const double firstWidth = C->fSegmentCount > 0 ? C->fSegments[0].width : 0.0;
        if (w > firstWidth) {
            rebuild = true;
        } else if (w < R->fRequestedWidth) {
            // A smaller request than the stored one may suit a band passed over earlier, so a
            // record that changed parcel or starts to the right of its column is fitted again.
            const bool movedInBand = C->fSegmentMark && !(C->HasItems() && C->fSegmentCount == 1) &&
                                     C->fSegmentCount > 0 && C->fSegments[0].left > C->fColumnLeft;
            rebuild = C->fParcelKey != R->fParcelKey || movedInBand;
        }
    }
    if (!rebuild) {
        int reason = 0;
        // A changed last-line flag matters here just while an end indent is pending, because
        // fitting takes that indent off last lines.
        if ((b ? 1 : 0) != R->fRequestedLastLine && s && s->fPendingEndIndent != 0.0) reason = 3;
        if (C->fFirstBaselineMark) {
            const uint32_t kind = std::min<uint32_t>(C->fHeightKind, 9);
            if (!(M->v[kind] == C->fFirstBaselineHeight)) reason = 4;
        } else if (!(M->Field(1) == C->fMetrics.Field(1))) {
            rebuild = true;
        }
        rebuild = rebuild || reason != 0;
    }
    if (!rebuild && s && s->fComposerKind == TE::kJapaneseComposer) {
        // The grid offsets come from fields 4, 7, 8 and 9, so a reused record would keep stale
        // ones after a change. Testing with !(a == b) makes a NaN count as a change.
        for (int field : {1, 4, 7, 8, 9}) {
            if (!(M->Field(field) == C->fMetrics.Field(field))) rebuild = true;
        }
    }
    if (!rebuild) {
        AddRef(C);
        return C;
    }

    // An indent-to-here set after the old record was fitted would be lost with it, so it is read
    // before DropChained can free that record. The parcel-relative value becomes an offset from
    // the segment again, 50 - 130 + 100 = 20, for SetNextIndentToHere to convert anew.
    double carried = 0.0;
    if (C && C->fIndentToHere != C->fNextIndentToHere) {
        if (!C->fIndentBeyondWrap && C->fSegmentMark && C->fSegmentCount > 0 && s) {
            TE::Rect parcel;
            s->GetLineInfo(&parcel, C->fParcelKey);
            carried = C->fNextIndentToHere - C->fSegments[0].left + parcel.left;
        } else {
            carried = C->fNextIndentToHere;
        }
    }
    R->DropChained();
    LineRecord* N = CreateAt(R, M, w, 0, b);
    // The chain keeps the creation reference and the caller gets the one added below, so a new
    // record leaves with a count of 2. The request is stored on R, where the next call compares
    // it.
    R->fChained = N;
    if (N && carried > 0.0) SetNextIndentToHere(N, carried);
    R->fRequestedWidth = w;
    R->fRequestedLastLine = b ? 1 : 0;
    if (N) AddRef(N);
    return N;
}

// A new field must be added here by hand, or lines made from this one start with its default. The
// segment count is left out because it has to match the array.
void LineRecord::CopyFieldsFrom(const LineRecord& o) {
    fMetrics = o.fMetrics;
    fSettings = o.fSettings;
    fY = o.fY;
    fColumnLeft = o.fColumnLeft;
    fColumnRight = o.fColumnRight;
    fNextIndentToHere = o.fNextIndentToHere;
    fIndentToHere = o.fIndentToHere;
    fGridOffset = o.fGridOffset;
    fCharAlignOffset = o.fCharAlignOffset;
    fFirstBaselineHeight = o.fFirstBaselineHeight;
    fBulletInset = o.fBulletInset;
    fParcelId = o.fParcelId;
    fParcelKey = o.fParcelKey;
    fSegmentIndex = o.fSegmentIndex;
    fLineCounter = o.fLineCounter;
    fGridMode = o.fGridMode;
    fHeightKind = o.fHeightKind;
    fAlignmentMode = o.fAlignmentMode;
    fLineNumber = o.fLineNumber;
    fFirstBaselineMark = o.fFirstBaselineMark;
    fPageSideFlag = o.fPageSideFlag;
    fSegmentMark = o.fSegmentMark;
    fEndMark = o.fEndMark;
    fIndentBeyondWrap = o.fIndentBeyondWrap;
    fLastLine = o.fLastLine;
    fStartLineState = o.fStartLineState;
    fRightToLeft = o.fRightToLeft;
    fWidened = o.fWidened;
    fTabOverflow = o.fTabOverflow;
    fRequestedWidth = o.fRequestedWidth;
    fRequestedLastLine = o.fRequestedLastLine;
    fCarriedFlag = o.fCarriedFlag;
}

void LineRecord::CopySegmentsFrom(const LineRecord& other) {
    // This clears the record's own array first, so `other` must be a different record.
    SetSegmentCount(other.fSegmentCount);
    for (int16_t i = 0; i < fSegmentCount; ++i) fSegments[static_cast<std::size_t>(i)] = other.fSegments[static_cast<std::size_t>(i)];
}

void LineRecord::RemoveFirstSegment() {
    if (fSegmentCount < 1) return;
    for (int16_t i = 1; i < fSegmentCount; ++i) fSegments[static_cast<std::size_t>(i - 1)] = fSegments[static_cast<std::size_t>(i)];
    // The allocation keeps its size while the count drops; at 0 it is freed, so that no segments
    // means a null array, as in SetSegmentCount.
    if (--fSegmentCount == 0) fSegments.reset();
}

int32_t LineRecord::CountCharacters(const LineRecord* record) {
    int32_t n = 0;
    for (int16_t i = 0; record && i < record->fSegmentCount; ++i) n += static_cast<int32_t>(record->fSegments[static_cast<std::size_t>(i)].characterCount);
    return n;
}
