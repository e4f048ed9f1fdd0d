#pragma once
// What the host does with strands beyond the story: the log of strands marked dirty, the text
// model of a story boss, and the clipping a cut leaves.

#include "IStrand.h"
#include "text/Story.h"

#include <string>
#include <utility>
#include <vector>

namespace host {

// One PreDirty call: the object's reference (its boss's) and the implementation it named.
struct DirtyMark {
    UIDRef object;
    VXImplementationID implementation = 0;
};
// Every mark since the last call, oldest first; the log is emptied.
std::vector<DirtyMark> TakeDirtyMarks();

// Cut text with the paste pieces its strands handed out, by strand class.
struct Clipping {
    std::u16string text;
    std::vector<std::pair<VXClassID, ObjectRef>> pieces;
};

}  // namespace host
