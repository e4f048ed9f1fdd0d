#pragma once
// The host's generated text of a paragraph with bullets or numbering.

#include "WideString.h"

#include <cstdint>

class IComposeScanner;

namespace host {

// The bullet followed by a tab, or the paragraph's number in its list followed by "." and a tab;
// empty without bullets or numbering.
WideString BulletNumberText(::IComposeScanner& scanner, int32_t position);

// The number of the numbered paragraph that holds the position: its place among the numbered
// paragraphs just before it of the same list and level, counted from the last paragraph without
// numbering or of that list at a lower level (which starts the deeper levels afresh); paragraphs
// of other lists are passed over. 0 for a paragraph without numbering.
int32_t ParagraphNumber(::IComposeScanner& scanner, int32_t position);

// Brings the stored number texts up to date: of the numbered paragraph that holds the position
// and of every paragraph after it in its list (UpdateNumbering), or the text of the one
// paragraph (UpdateBulletText). GeneratedText answers the stored text, else makes it.
void UpdateNumbering(::IComposeScanner& scanner, int32_t position);
void UpdateBulletText(::IComposeScanner& scanner, int32_t position);
WideString GeneratedText(::IComposeScanner& scanner, int32_t position);

}  // namespace host
