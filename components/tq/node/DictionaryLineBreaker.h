#pragma once
// ICU's line-break iterator for one dictionary locale (Thai, Lao, Myanmar, Khmer), kept by a
// text leaf for the length of its paragraph: making one costs more than the search it serves,
// and the iterator keeps no state between texts.

#include <unicode/brkiter.h>

#include <cstring>
#include <memory>

struct DictionaryLineBreaker {
    // The iterator for `locale`, made when the locale changes; null when ICU cannot make one.
    icu::BreakIterator* For(const char* locale) {
        if (!fLocale || std::strcmp(fLocale, locale) != 0) {
            UErrorCode status = U_ZERO_ERROR;
            fIterator.reset(icu::BreakIterator::createLineInstance(icu::Locale(locale), status));
            fLocale = locale;
        }
        return fIterator.get();
    }

    std::unique_ptr<icu::BreakIterator> fIterator;
    const char* fLocale = nullptr;
};
