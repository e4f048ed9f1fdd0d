// Which stretch of a paragraph's text has which nested line style, during one recompose.

#include "composer/TQComposer.h"

#include "TEComposeScanner.h"
#include "TERecomposeHelper.h"
#include "composer/TQTable.h"

#include <algorithm>

namespace {

bool IsRepeat(const TE::NestedLineStyle& entry) { return entry.style == 0; }

// The run's controlled style (its first) becomes the entry's: replaced by the entry's style, or
// dropped when the entry has none (no style, or style 0).
void ReplaceControlledStyle(std::vector<uint32_t>& styles, const LineStyleRun& entry) {
    const bool none = entry.styles.empty() || entry.styles.front() == 0;
    if (styles.empty()) {
        if (!none) styles.push_back(entry.styles.front());
    } else if (none) {
        styles.erase(styles.begin());
    } else {
        styles.front() = entry.styles.front();
    }
}

// The run moves on to the entry: a run of the walk's style alone takes the entry's styles, one
// that carries the host's styles too keeps them behind the entry's.
void MoveToEntry(LineStyleRun& run, const LineStyleRun& entry) {
    if (run.styles.size() < 2) run.styles = entry.styles;
    else ReplaceControlledStyle(run.styles, entry);
    run.listIndex = entry.listIndex;
    run.linesLeft = entry.linesLeft;
}

}  // namespace

bool TQ_Composer::InitLineStyleRuns(uint32_t cs, uint32_t ps, uint32_t limit,
                                    const std::vector<TE::NestedLineStyle>& list) {
    if (list.empty()) return false;
    std::vector<LineStyleRun>& runs = fLineStyleRuns;
    if (cs == ps) {
        const uint32_t s = list[0].style;
        const int32_t n = list[0].lines;
        for (LineStyleRun& run : runs) {
            run.styles.insert(run.styles.begin(), s);
            run.listIndex = 0;
            run.linesLeft = n;
        }
        // A limit at or before the compose start covers no text: no run for it.
        if (limit > cs) runs.push_back(LineStyleRun{{s}, static_cast<int32_t>(limit - cs), 0, n});
        return true;
    }

    // From inside the paragraph: the compose start must end one of the stored runs.
    if (runs.empty() || cs < ps) return false;
    int64_t d = static_cast<int64_t>(cs) - ps;
    std::size_t r = 0;
    for (; r < runs.size(); ++r) {
        if (runs[r].characters >= d) break;
        d -= runs[r].characters;
    }
    if (r == runs.size() || runs[r].characters > d) return false;

    // The runs are host-stored: their list index may be stale against a changed list.
    const int32_t i = runs[r].listIndex;
    const int32_t l = runs[r].linesLeft;
    const int32_t size = static_cast<int32_t>(list.size());
    int32_t j;
    int32_t n;
    if (l < -1) {
        if (i < 0 || i >= size) return false;
        j = i;
        n = -l - 1;
    } else {
        if (i < 0 || i + 1 >= size) return false;
        j = i + 1;
        if (IsRepeat(list[static_cast<std::size_t>(j)])) j = std::max(0, j - list[static_cast<std::size_t>(j)].lines);
        j = std::min(j, size - 1);
        n = list[static_cast<std::size_t>(j)].lines;
    }
    const uint32_t s = list[static_cast<std::size_t>(j)].style;
    if (r + 1 < runs.size() && runs[r + 1].linesLeft == n && runs[r + 1].listIndex == j) return false;

    for (std::size_t k = r + 1; k < runs.size(); ++k) {
        LineStyleRun& run = runs[k];
        if (!(run.listIndex >= 0 && !run.styles.empty() && run.styles[0] == s)) run.styles.insert(run.styles.begin(), s);
        run.listIndex = j;
        run.linesLeft = n;
        cs += static_cast<uint32_t>(std::max(run.characters, 0));
    }
    if (limit <= cs || n < 1) return false;
    runs.push_back(LineStyleRun{{s}, static_cast<int32_t>(limit - cs), j, n});
    return false;
}

void TQ_Composer::NextLineStyleRun() {
    const std::vector<TE::NestedLineStyle>& list = NestedStyles();
    const int32_t k = fNestedStyleIndex;
    if (k < 0 || k >= static_cast<int32_t>(list.size())) return;
    fCurrentLineStyleRun = LineStyleRun();
    bool repeated = false;
    for (int32_t m = k + 1; m < static_cast<int32_t>(list.size());) {
        const TE::NestedLineStyle& entry = list[static_cast<std::size_t>(m)];
        if (!IsRepeat(entry)) {
            if (entry.lines > 0) {
                fCurrentLineStyleRun = LineStyleRun{{entry.style}, 0, m, entry.lines};
                return;
            }
            ++m;
            continue;
        }
        // A repeat entry sends the walk back, once per call.
        if (repeated) return;
        repeated = true;
        m -= std::clamp(entry.lines, 0, m);
    }
}

void TQ_Composer::AdvanceLineStyleRuns(int32_t node) {
    TQTable* table = fCurrentTable;
    if (!table || node < 0 || node >= table->NodeCount()) return;
    std::vector<LineStyleRun>& runs = fLineStyleRuns;
    // The characters from the paragraph start to the end of the committed line.
    int64_t x = static_cast<int64_t>(table->Node(node).fOffset) + fComposeStart - fParagraphStart;
    int32_t last = -1;
    bool advance = false;

    for (std::size_t k = 0; k < runs.size(); ++k) {
        LineStyleRun& run = runs[k];
        if (x > 0) {
            if (run.linesLeft < 1) {
                x -= run.characters;
                continue;
            }
            const int32_t l = run.linesLeft;
            const int32_t c = run.characters;
            last = run.listIndex;
            if (x >= c) {
                if (x == c) advance = true;
                run.linesLeft = -l;
                x -= c;
                continue;
            }
            // The line ends inside the run: its first x characters are finished, the rest is a
            // run of its own, on the same entry while lines of it are left, else on the next.
            LineStyleRun rest;
            if (l >= 2) {
                rest = LineStyleRun{run.styles, c - static_cast<int32_t>(x), run.listIndex, l - 1};
            } else {
                advance = true;
                if (run.styles.size() >= 2) {
                    rest.styles = run.styles;
                    ReplaceControlledStyle(rest.styles, fCurrentLineStyleRun);
                    rest.listIndex = fCurrentLineStyleRun.listIndex;
                    rest.linesLeft = fCurrentLineStyleRun.linesLeft;
                } else {
                    rest = fCurrentLineStyleRun;
                }
                rest.characters = c - static_cast<int32_t>(x);
            }
            run.characters = static_cast<int32_t>(x);
            run.linesLeft = -l;
            runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::move(rest));
            ++k;  // the walk goes on after the inserted run
            x = 0;
            continue;
        }
        // Later runs of the entry the line used up lose that line too.
        if (run.listIndex >= 0 && run.listIndex == last) {
            run.linesLeft -= 1;
            if (run.linesLeft < 1) MoveToEntry(run, fCurrentLineStyleRun);
        }
    }

    if (advance && !fCurrentLineStyleRun.styles.empty() && fCurrentLineStyleRun.styles.front() != 0) {
        fNestedStyleIndex = fCurrentLineStyleRun.listIndex;
        NextLineStyleRun();
    }
    if (last < 0) return;

    while (!runs.empty() && (runs.back().styles.empty() || runs.back().styles.front() == 0)) runs.pop_back();
    TE::IComposeScanner* scanner = fRecomposeHelper ? fRecomposeHelper->GetComposeScanner() : nullptr;
    if (scanner) scanner->ApplyRunRecords(runs, static_cast<int32_t>(fParagraphStart));
    // The text after the line is restyled: its candidates are measured again.
    table->TruncateNodes(node + 1);
}
