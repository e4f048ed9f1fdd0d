// Which stretch of a paragraph's text has which nested line style, during one recompose.

#include "composer/TQComposer.h"

#include <algorithm>

namespace {

bool IsRepeat(const TE::NestedLineStyle& entry) { return entry.style == 0; }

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
