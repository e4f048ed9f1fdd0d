#pragma once
// The host's generated text of a paragraph with bullets or numbering.

#include "WideString.h"

#include <cstdint>

class IComposeScanner;

namespace host {

// The bullet followed by a tab, or the paragraph's number in its list (the run of consecutive
// numbered paragraphs it belongs to) followed by "." and a tab; empty without bullets or numbering.
WideString BulletNumberText(::IComposeScanner& scanner, int32_t position);

}  // namespace host
