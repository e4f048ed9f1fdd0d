#pragma once
// The host's language and hyphenator objects over Languages and Hyphenator.

#include "ILanguageServices.h"
#include "hyphenation/Languages.h"

namespace host::hyphenation {

// A language object by name or id (one reference); null for an unknown language.
IHostLanguage* QueryLanguage(std::string_view name);
IHostLanguage* QueryLanguage(std::uint16_t id);
// The language information behind a host language object, null for others.
const LanguageInfo* InfoOf(IHostLanguage* language);

// A hyphenator for a language's patterns (one reference). It answers Hyphenate with that
// language, and HyphenateInLanguage with the language it is given; a language without patterns
// gives no points.
IHyphenator* CreateHyphenator(const LanguageInfo& language);

}  // namespace host::hyphenation
