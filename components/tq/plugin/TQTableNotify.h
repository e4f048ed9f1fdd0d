#pragma once
// Keeps the break tables in step with edits of their stories.
//
// Every edit notification of a story's table strands and every closed document end in Notify. It
// moves the master cache's tables of the story with the text and drops those the edit touched (on
// any thread), and on the main thread it marks the nodes of the main-thread composer's table that
// the edit makes stale, so that the next compose measures them again.

#include "UIDRef.h"
#include "composer/TQClosedDocuments.h"

#include <cstdint>

class TQTable;

namespace TQTableEdit {

// What a notification reports.
enum Operation : uint32_t {
    kAttributeChange = 0,  // attributes of [position, position + length) changed
    kDeletion = 1,         // length characters at position were deleted
    kInsertion = 2,        // length characters were inserted before position
    kStoryReset = 3,       // the whole story may have changed (it was read, replaced)
    kDocumentClosed = 4,   // the document of the reference's database is closed
};

// Dispatches one notification. `reference` is the notifying strand's own reference (its
// database and uid); a closed document passes the document's reference.
void Notify(const UIDRef& reference, uint32_t operation, int32_t position, int32_t length);

// The rules of operations 0 to 4 on one table, as Notify applies them to the main-thread
// composer's table.
void ApplyToTable(TQTable& table, const UIDRef& reference, uint32_t operation, int32_t position, int32_t length);

}  // namespace TQTableEdit
