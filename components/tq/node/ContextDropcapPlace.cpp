// Where the drop cap stands in the frame. Two trial lines are asked of the frame fitting: the
// first drop-cap line, and from it one line as tall as the distance down to the last drop-cap
// line's baseline (the band the drop cap covers). Both must lie in one parcel, and the band must
// not have been pushed down by a wrap; until they do, the paragraph's start moves down (to the
// top of the first free band, or 4 points at a time) or into the next parcel. Then the drop cap's
// x and the indent the lines beside it leave free follow from the two lines' first segments; when
// a segment is too narrow for the drop cap beside the paragraph's indents, the trials are asked
// again for a wider room.
//
// Both searches are bounded: a frame that never offers the room (a drop cap wider than its
// column) ends with the last trial, not a hang.

#include "node/ContextDropcap.h"

#include "TEComposerKind.h"
#include "TERecords.h"
#include "composer/LineRecord.h"
#include "composer/TQComposer.h"
#include "node/ContextRoot.h"

#include <algorithm>

namespace {

// Passes of the placement loop, and widenings of the room asked for, before the last trial is
// kept. A real frame settles in a few; the bound only stops a frame that never does.
constexpr int kMostPlacementPasses = 256;
constexpr int kMostWidenings = 32;
// A first line less than this above the band's top has not been pushed down.
constexpr double kSameLineSlack = 0.1;
// How far the start moves down at a time when the frame names no band top to move to.
constexpr double kStartStep = 4.0;

// A trial line's first segment; a record without segments reads as an empty one at its column.
LineSegment FirstSegment(const LineRecord* record) {
    if (record->fSegmentCount > 0 && record->Segments()) return record->Segments()[0];
    LineSegment none;
    none.left = record->fColumnLeft;
    return none;
}

// The paragraph's indents are off while the trials run and come back on every way out.
class IndentsOff {
public:
    explicit IndentsOff(TQ_Globals* s)
        : fSettings(s), fFirst(s->fFirstLineIndent), fLeft(s->fLeftIndent), fRight(s->fRightIndent),
          fPending(s->fPendingEndIndent) {
        s->fFirstLineIndent = s->fLeftIndent = s->fRightIndent = s->fPendingEndIndent = 0.0;
    }
    ~IndentsOff() {
        fSettings->fFirstLineIndent = fFirst;
        fSettings->fLeftIndent = fLeft;
        fSettings->fRightIndent = fRight;
        fSettings->fPendingEndIndent = fPending;
    }
    IndentsOff(const IndentsOff&) = delete;
    IndentsOff& operator=(const IndentsOff&) = delete;

private:
    TQ_Globals* fSettings;
    double fFirst, fLeft, fRight, fPending;
};

// Moves the start record to the top of parcel p, which it has not been laid out in yet.
void MoveToParcel(TQ_Globals* s, LineRecord* start, uint32_t p) {
    start->fParcelKey = p;
    if (p == 0) return;
    TE::Rect parcel;
    s->GetLineInfo(&parcel, p);
    start->fMetrics.Field(1) = -1.0;
    start->fY = parcel.top;
}

// The two trial lines of one pass, released with it.
struct Trials {
    LineRecord* first = nullptr;
    LineRecord* last = nullptr;
    Trials() = default;
    Trials(const Trials&) = delete;
    Trials& operator=(const Trials&) = delete;
    ~Trials() { Release(); }
    void Release() {
        if (first) LineRecord::Release(first);
        if (last) LineRecord::Release(last);
        first = last = nullptr;
    }
};

// One placement at a room of extra + w; the trials it settled on are left in `trials`.
void PlaceOnce(TQ_Composer* s, LineRecord* startRecord, Context_Dropcap* dropCap, RunMetrics* lineMetrics, double w,
               double extra, Trials& trials, RunMetrics* trial) {
    const double savedLeading = lineMetrics->Field(1);
    const bool japanese = s->fComposerKind == TE::kJapaneseComposer;
    const IndentsOff indents(s);
    double band = 0.0;
    bool movedParcel = false;
    for (int pass = 0;; ++pass) {
        trials.Release();
        if (movedParcel) trial->Field(1) = dropCap->fMetrics.Field(1);
        movedParcel = false;
        trials.first = LineRecord::CreateAt(startRecord, trial, extra + w, 1, false);
        if (!trials.first) return;
        if (!s->fLineInfos.empty()) band = s->fLineInfos.front().top;
        if (dropCap->fLineOffset > 0.0) lineMetrics->Field(1) = lineMetrics->Field(4) = dropCap->fLineOffset;
        trials.first->fLineCounter = startRecord->fLineCounter;
        {
            const uint32_t gridSetting = s->fGridSetting3;
            if (japanese || dropCap->fScriptClass == kDropCapArabic) s->fGridSetting3 = 0;
            trials.last = LineRecord::CreateAt(trials.first, lineMetrics, extra + w, 2, false);
            s->fGridSetting3 = gridSetting;
        }
        if (!trials.last) return;
        LineRecord* first = trials.first;
        LineRecord* last = trials.last;

        bool accept = false, tryProbe = false;
        if (first->fParcelKey == last->fParcelKey) {
            if (first->fParcelKey == 0) {
                accept = true;
            } else if (!japanese) {
                accept = first->fY + kSameLineSlack > last->fY - lineMetrics->Field(1);
                tryProbe = !accept;
            } else {
                accept = !s->fLineInfos.empty() && first->fY + kSameLineSlack > s->fLineInfos.front().top;
            }
        } else {
            tryProbe = true;
        }
        if (tryProbe && last->fParcelKey == 0) {
            // The band runs out of parcels: the drop cap stays if a line of the text itself still
            // finds one below the start.
            lineMetrics->Field(1) = savedLeading;
            LineRecord* probe = LineRecord::CreateAt(startRecord, lineMetrics, extra + w, 2, false);
            const uint32_t probeKey = probe ? probe->fParcelKey : 0;
            if (probe) LineRecord::Release(probe);
            accept = probeKey != 0;
        }
        if (accept || pass + 1 >= kMostPlacementPasses) break;

        // Move the start down in its parcel, or on into another.
        if (startRecord->fParcelKey == first->fParcelKey && first->fParcelKey == last->fParcelKey) {
            if (band > startRecord->fY) {
                startRecord->fY = band;
            } else {
                startRecord->fY += kStartStep;
                if (first->fFirstBaselineMark) trial->Field(1) = first->fFirstBaselineHeight;
            }
        } else {
            const uint32_t p = first->fParcelKey != startRecord->fParcelKey ? first->fParcelKey : last->fParcelKey;
            MoveToParcel(s, startRecord, p);
            movedParcel = p != 0;
        }
    }
    if (startRecord->fParcelKey != trials.last->fParcelKey) MoveToParcel(s, startRecord, trials.last->fParcelKey);
}

}  // namespace

void Context_Dropcap::PlaceInFrame(LineRecord* startRecord, Context_Dropcap* dropCap, RunMetrics* lineMetrics,
                                   double w, double extra, double* indent, double* positionX, double* baselineY) {
    TQ_Composer* s = dropCap && dropCap->Root() ? dropCap->Root()->Composer() : nullptr;
    if (!s || !startRecord || !lineMetrics) return;
    const bool rtl = s->fRightToLeft != 0;
    for (int widening = 0;; ++widening) {
        RunMetrics trial = dropCap->fMetrics;
        Trials trials;
        PlaceOnce(s, startRecord, dropCap, lineMetrics, w, extra, trials, &trial);
        if (!trials.first || !trials.last) return;
        const LineRecord* first = trials.first;
        const LineRecord* last = trials.last;
        const LineSegment a = FirstSegment(first);
        const LineSegment b = FirstSegment(last);

        double x = 0.0, off = 0.0, shift = 0.0;
        if (!rtl) {
            const double off1 = a.left - first->fColumnLeft;
            const double off2 = b.left - last->fColumnLeft;
            if (off2 >= off1) {
                x = b.left + (first->fColumnLeft > last->fColumnLeft ? first->fColumnLeft - last->fColumnLeft : 0.0);
                off = off2;
            } else {
                x = a.left;
                off = off1;
            }
            shift = s->fFirstLineIndent < 0.0 ? std::max(s->fFirstLineIndent + s->fLeftIndent, off)
                                              : std::max(s->fLeftIndent, off) + s->fFirstLineIndent;
        } else {
            if (first->fWidened && last->fWidened) {
                x = 0.0;
                off = b.left + b.width;
            } else {
                const double off1 = first->fColumnRight - (a.left + a.width);
                const double off2 = last->fColumnRight - (b.left + b.width);
                if (off2 >= off1) {
                    x = b.left + b.width -
                        (last->fColumnRight > first->fColumnRight ? last->fColumnRight - first->fColumnRight : 0.0);
                    off = off2;
                } else {
                    x = a.left + a.width;
                    off = off1;
                }
            }
            shift = s->fFirstLineIndent < 0.0 ? std::max(s->fFirstLineIndent + s->fRightIndent, off)
                                              : std::max(s->fRightIndent, off) + s->fFirstLineIndent;
        }
        shift -= off;  // only the indent beyond what the frame's shape already gives

        if ((w + shift > a.width || w + shift > b.width) && widening + 1 < kMostWidenings) {
            extra = shift > extra && w > 0.0 ? std::min(shift, extra + w) : extra + std::min(shift + 1.0, w + 1.0);
            continue;
        }

        const double at = rtl ? x - shift : x + shift;
        if (positionX) *positionX = at;
        if (indent) {
            if (first->fParcelKey != 0) {
                TE::Rect parcel;
                s->GetLineInfo(&parcel, first->fParcelKey);
                *indent = rtl ? parcel.right - at + w : at - parcel.left + w;
            } else {
                *indent = w;
            }
        }
        dropCap->fMetrics.Field(1) = trial.Field(1);
        if (baselineY) *baselineY = dropCap->fBaselineOffset + first->fY;
        return;
    }
}
