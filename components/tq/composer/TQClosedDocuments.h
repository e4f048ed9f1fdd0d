#pragma once
// The reset of a break table that leaves its story, and the note of documents closed off the
// main thread.
//
// A document closed off the main thread cannot touch the main-thread table: its database is
// noted, and the main thread resets a table still bound to a noted database before it uses the
// table (a later document made at the same address would otherwise pass for the old story). A
// table bound on another thread is checked against the note too; only the main thread clears it.

#include "UIDRef.h"

class TQTable;

namespace TQTableEdit {

// Empties the table's nodes and run metrics and unbinds it from its story.
void ResetTable(TQTable& table);

void NoteClosedDocument(const UIDRef& document);
void ForgetClosedDocuments(TQTable& table);

}  // namespace TQTableEdit
