#pragma once
// The bridge's side of binding a break table to its story: which story stands behind the
// engine's compose scanner, the uid of the story's table strand, and whether the paragraph's
// composition attributes forbid keeping the table's nodes. The module installs it as the
// engine's story resolver when it loads.

#include "composer/TQTableEdit.h"

namespace TE {
class IComposeScanner;
class ICompositionStyle;
}  // namespace TE

// The story of the host compose scanner behind the engine's scanner; false (nothing written)
// when the scanner is not the bridge's, has no host scanner or the host scanner names no story.
bool ZNTE_ResolveStory(TE::IComposeScanner* scanner, TE::ICompositionStyle* paragraphStyle,
                       TQTableEdit::StoryBinding* out);

// Installs ZNTE_ResolveStory as the engine's story resolver; returns the one it replaces.
TQTableEdit::StoryResolver ZNTE_InstallStoryBinding();
