#pragma once
// The bridge's side of a preview's style filter: the host attribute object behind a drawing
// style, and drawing styles over the duplicates the filter makes. The module installs it when it
// loads.

#include "node/PreviewComposeContext.h"

// Installs the bridge's styles for the preview filter; returns the bridge it replaces.
PreviewComposeFilter::StyleBridge ZNTE_InstallPreviewStyles();
