/*
 * Reads one flag from the document that owns the composed story, going from the story's database
 * to its root object and on to the compose preference; a missing link at any step reads as false.
 */
#include "IDataBase.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "VXPreferences.h"
#include "composer/TQTableEdit.h"

bool TQTableEdit::ReadDocumentPreference(TE::IComposeScanner* scanner, TE::ICompositionStyle* style) {
    IDataBase* database = ResolveStory(scanner, style).story.GetDataBase();
    if (!database) return false;
    InterfacePtr<IVXUnknown> document(database->Instantiate(database->GetRootUID(), IID_IDOCUMENT));
    if (!document) return false;
    InterfacePtr<IComposePreference> preference(
        static_cast<IComposePreference*>(QueryPreferences(IID_ICOMPOSEPREFERENCE, document.get())));
    return preference && preference->GetValue() != 0;
}
