#pragma once
// Ties a break table to the story it is composed from.
//
// The story reference of a table's key is the master cache's key, and a table keeps its nodes
// for a new compose only when it is still bound to the same story at the same start. The host
// bridge knows which story stands behind the engine's compose scanner; it installs the resolver
// that answers this once, when the module loads.

#include "UIDRef.h"

#include <cstdint>

namespace TE {
class IComposeScanner;
class ICompositionStyle;
}  // namespace TE
class TQTable;
struct TQTableKey;

namespace TQTableEdit {

// What the bridge tells of the story behind a compose scanner.
struct StoryBinding {
    UIDRef story;             // the story; a null reference when unknown
    uint32_t strandUID = 0;   // uid of the story's table strand
    bool reuseBlocked = false;  // the paragraph's host composition style forbids keeping nodes
};
using StoryResolver = bool (*)(TE::IComposeScanner* scanner, TE::ICompositionStyle* paragraphStyle,
                               StoryBinding* out);

// Installs the resolver (null removes it) and returns the one it replaces; without one every story
// is unknown. The module installs the bridge's when it loads.
StoryResolver SetStoryResolver(StoryResolver resolver);
// The story behind the scanner as the installed resolver tells it; an empty binding when unknown.
StoryBinding ResolveStory(TE::IComposeScanner* scanner, TE::ICompositionStyle* paragraphStyle);

// Whether the compose preference of the document of the scanner's story is set; false when the
// story, its document or the preference is not there.
bool ReadDocumentPreference(TE::IComposeScanner* scanner, TE::ICompositionStyle* paragraphStyle);

// The revision of the text of every story the module watches: it moves on with each edit its
// strands hear of (text, attributes, a story replaced or read, a document closed), on any thread.
// What was read of a watched story at one revision holds while the revision stays.
uint64_t TextRevision();
void NoteTextEdit();

// Binds the key to the scanner's story. The table keeps its nodes only when the story was
// already the key's, its start index is the compose start, the style does not block reuse and the
// composer kind is neither 1 nor 3; otherwise its nodes go, its start index becomes the compose
// start and its warichu cache is dropped.
void BindStory(TQTableKey& key, TQTable* table, TE::IComposeScanner* scanner, uint32_t composeStart);

}  // namespace TQTableEdit
