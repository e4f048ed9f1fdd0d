/*
 * Starts tab stops with the calling thread's default alignment character and stores their leader
 * text in a fixed-size array.
 */
#include "TabStop.h"

#include <algorithm>
#include <limits>

thread_local uint32_t TabStop::tl_DefaultAlignChar = '.';

TabStop::TabStop() : fAlignChar(tl_DefaultAlignChar) {}

void TabStop::SetLeader(const WideString* leader) {
    std::fill(std::begin(fLeader), std::end(fLeader), u'\0');
    size_t n = leader ? leader->UnitCount() : 0;
    // A null leader copies nothing, leaving the zeros.
    std::copy_n(leader ? leader->Units() : fLeader, std::min<size_t>(n, kMaxLeader), fLeader);
    fLeaderLength = static_cast<int16_t>(std::min<size_t>(n, std::numeric_limits<int16_t>::max()));
}
