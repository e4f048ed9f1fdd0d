/*
 * Notes the databases of closed documents under a lock, checks a table's story against them, and
 * drops the notes after a main-thread check.
 */
#include "composer/TQClosedDocuments.h"

#include "ZNThreading.h"
#include "composer/TQTable.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

std::mutex gClosedLock;
// Compared by address only and not dereferenced here; a duplicate entry does no harm.
std::vector<IDataBase*> gClosed;
std::atomic<bool> gAnyClosed{false};

}  // namespace

void TQTableEdit::ResetTable(TQTable& table) {
    table.ClearNodes();
    table.Clear();
    table.fKey.fStory = UIDRef();
    table.fKey.fStrandUID = 0;
}

void TQTableEdit::NoteClosedDocument(const UIDRef& document) {
    if (!document.GetDataBase()) return;
    std::lock_guard<std::mutex> guard(gClosedLock);
    gClosed.push_back(document.GetDataBase());
    gAnyClosed.store(true);
}

void TQTableEdit::ForgetClosedDocuments(TQTable& table) {
    // With nothing noted, the call returns without taking the lock.
    if (!gAnyClosed.load()) return;
    std::lock_guard<std::mutex> guard(gClosedLock);
    if (!table.fKey.fStory.IsNull() &&
        std::find(gClosed.begin(), gClosed.end(), table.fKey.fStory.GetDataBase()) != gClosed.end()) {
        ResetTable(table);
    }
    // Another thread has checked only the table it was given, so the notes stay for the main
    // thread's.
    if (!ZNThreading::IsMainThreadDomain()) return;
    gClosed.clear();
    gAnyClosed.store(false);
}
