// The text leaf's hyphenation: the scan of a searched stretch for hyphenation points and forced
// breaks, and the line edges that show a word as the hyphenator spells it at the break.

#include "node/ContextBaseText.h"

#include "TEComposeScanner.h"
#include "TEDrawingStyle.h"
#include "TEInterfaceRecords.h"
#include "TELanguage.h"
#include "TEParagraphFacets.h"
#include "TERecomposeHelper.h"
#include "composer/TQGlobals.h"
#include "node/TextRunCache.h"
#include "node/ContextRoot.h"
#include "shaping/TQCharUtils.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace {

// Beyond this a word is long: without points it takes forced breaks, and points further apart
// than this get forced breaks between them.
constexpr int32_t kLongWord = 32;
// Characters a line end borrows from the text after the leaf to complete its word, and the most
// a line start walks back for the word's beginning.
constexpr int32_t kBorrowLimit = 40;

// The ideographic space U+3000 is Unicode white space but is kept out here, so it neither
// separates words in the scan nor stops the walks at the line edges.
bool IsWhiteSpace(uint32_t c) { return c != 0x3000 && u_isUWhiteSpace(static_cast<UChar32>(c)); }
bool IsDash(uint32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DASH) != 0; }

// U+200B has to be named because Unicode does not class the zero width space as white space.
bool IsSeparator(uint32_t c) { return c == 0x0007 || c == 0x0008 || c == 0x200B || IsWhiteSpace(c); }

bool IsCombiningMark(uint32_t c) {
    const int8_t t = u_charType(static_cast<UChar32>(c));
    return t == U_NON_SPACING_MARK || t == U_ENCLOSING_MARK || t == U_COMBINING_SPACING_MARK;
}

bool IsBreakCharacter(uint32_t c) { return c == 0x000A || c == 0x000D || c == 0x0016 || c == 0x0017; }

bool IsVariationSelector(uint32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_VARIATION_SELECTOR) != 0;
}

// Characters that the hyphenator does not count in a word's length.
bool IsUncountedInWord(uint32_t c) {
    switch (c) {
        case 0x200B: case 0x0003: case 0x0004: case 0x0007: case 0x00AD: case 0xFEFF: case 0x2063:
            return true;
        default:
            return (c >= 0x200C && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || IsCombiningMark(c);
    }
}

// Decides what comes off both ends of a word before it goes to the hyphenator: separators,
// punctuation, symbols and digits. Letters and combining marks stay. The soft hyphen stays too,
// because it marks a place to break that the later steps still have to see.
bool IsTrimmable(uint32_t c) {
    if (c == 0x00AD || c == 0x3000) return false;
    if (IsSeparator(c) || u_ispunct(static_cast<UChar32>(c)) || IsVariationSelector(c)) return true;
    switch (c) {
        case 0x200B: case 0x200C: case 0x200D: case 0x2063: case 0xFEFF: case 0x0003: case 0x0007:
        case 0x0018: case 0x0019: case 0x001A:
            return true;
        default:
            break;
    }
    const int8_t t = u_charType(static_cast<UChar32>(c));
    return t == U_MATH_SYMBOL || t == U_CURRENCY_SYMBOL || t == U_MODIFIER_SYMBOL || t == U_OTHER_SYMBOL ||
           t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}

// Lengths and positions in these functions are counted in code points, so a character stored as a
// surrogate pair counts as one.
int32_t Count(const TE::UTF16String& s) { return static_cast<int32_t>(s.CodePointCount()); }

// Both bounds are clamped to the string, and a range with nothing in it gives an empty string, so
// callers may pass a start or end outside the text.
TE::UTF16String Slice(const TE::UTF16String& s, int32_t from, int32_t to) {
    TE::UTF16String out;
    for (int32_t i = std::max(from, 0); i < std::min(to, Count(s)); ++i) out.AppendCodePoint(s[i]);
    return out;
}

TE::UTF16String Join(const TE::UTF16String& a, const TE::UTF16String& b) {
    TE::UTF16String out = a;
    for (int32_t i = 0; i < Count(b); ++i) out.AppendCodePoint(b[i]);
    return out;
}

// Gives null when the run, its style or its hyphenation style is absent, so callers need to test
// only the result.
TE::ILanguage* LanguageOf(const TextRun* run) {
    TE::IHyphenationStyle* h = run && run->fStyle ? run->fStyle->GetHyphenationStyle() : nullptr;
    return h ? h->GetLanguage() : nullptr;
}

// Takes the service from the active helper without regard to language. It serves marked words that
// are too short once trimmed and words with a capital initial; other words use the service looked
// up by their run's language.
TE::IHyphenationService* DefaultService(const TQ_Globals* settings) {
    TE::IComposeHelperBase* helper = settings ? settings->ActiveHelper() : nullptr;
    return helper ? helper->GetHyphenationService() : nullptr;
}

TE::IComposeScanner* ScannerOf(const TQ_Globals* settings) {
    TE::IComposeHelperBase* helper = settings ? settings->ActiveHelper() : nullptr;
    return helper ? helper->GetComposeScanner() : nullptr;
}

bool HasPoints(TE::IHyphenatedWord* word) { return word && word->GetWordValueA() > 0; }

// Restores a setting when it goes out of scope.
template <class T>
class Restore {
public:
    // Holds a reference, so the setting must outlive this object. The destructor puts the value
    // back on whichever return path is taken.
    explicit Restore(T& value) : fValue(value), fSaved(value) {}
    ~Restore() { fValue = fSaved; }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    T& fValue;
    T fSaved;
};

}  // namespace

// ----- the hyphenation scan -------------------------------------------------------------------

void Context_BaseText::HyphenateRange(int32_t start, int32_t end, BreakNode* node) {
    // Walks the stretch once and hands each word to HyphenateWord together with the text before
    // and after it, so that each candidate describes the whole stretch and not just the word.
    // Candidates gather in fCandidates and reach the node in a single Commit at the end.
    TQ_Globals* settings = Settings();
    if (!settings || start < 0 || end > TextCount() || end - start < settings->fHyphenMinWord) return;
    const bool weakLast = end >= kWindowChars && node && !(node->fBreakType & 0xC0);
    // Points left from an earlier stretch must go first: HyphenateWord measures gaps from the last
    // entry in this list, and the fallback at the end of this method tests whether it is empty.
    fCandidates.fFirstParts.clear();
    fCandidates.fSecondParts.clear();

    const int32_t minWord = settings->fHyphenMinWord;
    int32_t wordStart = start;
    bool sep = IsSeparator(CharAt(start));
    // Counts how much of the escape "%20" has just been read: 1 after "%", 2 after "%2", 3 after
    // "%20". A complete escape ends a word just as a separator does.
    int pct = CharAt(start) == '%' ? 1 : 0;
    bool sawWord = false;
    for (int32_t i = start + 1; i < end; ++i) {
        const uint32_t c = CharAt(i);
        const bool cs = IsSeparator(c);
        // A word is closed when the next one begins, so its span takes in the separators that
        // follow it, and trimming moves them to the suffix later. An escape is left out by
        // stepping back three: in "ab%20cd" the scan reaches "c" at 5, the word is 0 to 2, and the
        // next word starts at 5.
        if ((sep || pct == 3) && !cs) {
            const bool afterPercent20 = pct == 3 && !sep;
            const int32_t wordEnd = afterPercent20 ? i - 3 : i;
            sawWord = true;
            if (wordEnd - wordStart > minWord) {
                TE::UTF16String word = Slice(fText, wordStart, wordEnd);
                TE::UTF16String prefix = Slice(fText, start, wordStart);
                TE::UTF16String suffix = Slice(fText, wordEnd, end);
                HyphenateWord(start, wordStart, wordEnd, node, &word, &prefix, &suffix);
            }
            // A URL-like stretch may also break right after the escape, provided more than
            // fHyphenMaxEdge characters lie on each side. The parts are plain slices with no
            // hyphen added, and the -1 is what forced breaks pass too, while hyphenator points
            // pass a value from 0 to 100.
            if (afterPercent20 && i - start > settings->fHyphenMaxEdge && end - i > settings->fHyphenMaxEdge) {
                const TE::UTF16String first = Slice(fText, start, i);
                const TE::UTF16String second = Slice(fText, i, end);
                AddBreakCandidate(start, end, &first, &second, -1, node);
            }
            wordStart = i;
        }
        if (c == '%') pct = 1;
        else if (c == '2' && pct == 1) pct = 2;
        else if (c == '0' && pct == 2) pct = 3;
        else pct = 0;
        sep = cs;
    }
    // The last word has no following word to close it, so it is handled after the loop with an
    // empty suffix.
    if (end - wordStart > minWord) {
        TE::UTF16String word = Slice(fText, wordStart, end);
        TE::UTF16String prefix = Slice(fText, start, wordStart);
        TE::UTF16String suffix;
        HyphenateWord(start, wordStart, end, node, &word, &prefix, &suffix);
    }
    // With no candidate at all, a stretch of more than 32 characters is broken by force as one
    // piece. If the scan never met a new word start, the last argument is false, and
    // AddForcedBreaks first tries the more willing hyphenators.
    if (fCandidates.fFirstParts.empty() && end - start > kLongWord && (!sawWord || settings->fHyphenationMode > 1)) {
        TE::UTF16String word = Slice(fText, start, end);
        TE::UTF16String none;
        AddForcedBreaks(start, start, end, node, word, none, none, sawWord);
    }
    if (node && !fCandidates.fFirstParts.empty()) fCandidates.Commit(node, weakLast);
}

// Here word, prefix and suffix change in place: the service call trims the word and moves the
// trimmed characters outwards. The three joined still spell the whole stretch, which the position
// arithmetic below relies on.
void Context_BaseText::HyphenateWord(int32_t stretchStart, int32_t wordStart, int32_t wordEnd, BreakNode* node,
                                     TE::UTF16String* word, TE::UTF16String* prefix, TE::UTF16String* suffix) {
    TQ_Globals* settings = Settings();
    const int32_t p = Count(*prefix);
    const int32_t s = Count(*suffix);
    const int32_t n = Count(*word);
    TE::UTF16String hyphen;
    TE::IHyphenatedWord* hw =
        HyphenateWithService(settings, word, prefix, suffix, stretchStart, &hyphen, false, false);
    // The word as the service saw it, trimmed, in the leaf's positions.
    const int32_t trimmedStart = wordStart + (Count(*prefix) - p);
    // The growth of prefix and suffix tells how much was trimmed. For "(hello) " at 10 to 18, the
    // prefix gains one character and the suffix two, so the trimmed word lies at 11 to 16.
    const int32_t trimmedEnd = wordEnd - (Count(*suffix) - s);
    const int32_t m = Count(*word);

    if (!HasPoints(hw)) {
        // Without points, a word of up to 32 characters is normally left whole. It takes forced
        // breaks only in mode 2 or above, and then only if the option is set or its letters are
        // all Ethiopic, and the language's own flag does not forbid it.
        if (n <= kLongWord) {
            bool script = settings->fMojikumiOption20 != 0;
            if (!script) {
                bool letters = false, allEthiopic = true;
                for (int32_t i = 0; i < m; ++i) {
                    const uint32_t c = (*word)[i];
                    // Digits and marks neither help nor spoil the test, since only letters and
                    // radicals are looked at. A word without any letter does not pass.
                    if (u_isalpha(static_cast<UChar32>(c)) || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_RADICAL)) {
                        letters = true;
                        allEthiopic = allEthiopic && c >= 0x1200 && c <= 0x139F;
                    }
                }
                script = letters && allEthiopic;
            }
            TE::ILanguage* language = LanguageOf(RunHolding(trimmedStart));
            if (settings->fHyphenationMode >= 2 && script && wordEnd - wordStart > Count(*prefix) &&
                !(language && language->GetLanguageFlag())) {
                AddForcedBreaks(stretchStart, trimmedStart, trimmedEnd, node, *word, *prefix, *suffix, true);
            }
        } else {
            // A long word without points passes false, so AddForcedBreaks asks the more willing
            // hyphenators before it cuts anywhere.
            AddForcedBreaks(stretchStart, trimmedStart, trimmedEnd, node, *word, *prefix, *suffix, false);
        }
        return;
    }

    // The last point's offset from the stretch start, turned into the word's positions.
    auto lastInWord = [&] {
        // A candidate from an earlier word lies before this one and clamps to 0, the word's start.
        // With the trimmed word 20 characters into the stretch, a last offset of 12 gives -8 and
        // so 0, while 27 gives 7.
        const auto& firsts = fCandidates.fFirstParts;
        const int32_t at = firsts.empty() ? 0 : firsts.back().fOffset - (trimmedStart - stretchStart);
        return std::clamp(at, 0, m);
    };
    // Trimming only moves characters between the three strings, so the sum taken beforehand is
    // still the length of the stretch.
    const int32_t whole = p + n + s;
    const int32_t count = hw->GetWordValueA();
    for (int32_t k = 0; k < count; ++k) {
        TE::UTF16String first, second;
        hw->GetStrings(static_cast<uint32_t>(k), &first, &second);
        const int32_t q = std::clamp(hw->GetWordValueC(k), 0, 100);
        // Points that would begin the next line with a separator are dropped, as are those that
        // put a soft hyphen straight after a dash.
        if (Count(second) > 0 && IsSeparator(second[0])) continue;
        if (Count(second) > 0 && second[0] == 0x00AD && Count(first) > 0 && IsDash(first.LastCodePoint())) continue;
        const int32_t pos = hw->GetWordValueB(k);
        const int32_t last = lastInWord();
        // Fills a gap of more than 32 characters before this point. With the last point at 0, a
        // point at 40 gets forced breaks ahead of it and one at 32 does not. This runs before the
        // point itself is added, so candidates stay in text order and lastInWord stays right.
        if (pos > last + kLongWord && pos <= m) {
            AddForcedBreaks(stretchStart, trimmedStart + last, trimmedStart + pos, node, Slice(*word, last, pos),
                            Join(*prefix, Slice(*word, 0, last)), Join(Slice(*word, pos, m), *suffix), true);
        }
        // The service saw only the trimmed word, so the surrounding text is put back to make the
        // parts cover the stretch.
        first = Join(*prefix, first);
        second = Join(second, *suffix);
        if (Count(first) == 0 || Count(second) == 0) continue;
        // An appended hyphen is not in the leaf's text, so it is taken off again before the run is
        // looked up. If the first part is "hy-", the lookup is at offset 2, the first character
        // after the break.
        const int32_t h = FinishHyphenParts(&first, &second, whole, &hyphen) ? 1 : 0;
        const TextRun* run = RunHolding(stretchStart + Count(first) - h);
            if (!IsNoBreakRun(run)) AddBreakCandidate(wordStart - p, wordEnd + s, &first, &second, q, node);
    }
    // The same filling for the tail: more than 32 characters after the last accepted point, or
    // after the word's start if every point was refused.
    const int32_t last = lastInWord();
    if (last + kLongWord < m) {
        AddForcedBreaks(stretchStart, trimmedStart + last, trimmedEnd, node, Slice(*word, last, m),
                        Join(*prefix, Slice(*word, 0, last)), *suffix, true);
    }
}

void Context_BaseText::TrimWordForHyphenation(TE::UTF16String* word, TE::UTF16String* prefix,
                                              TE::UTF16String* suffix) {
    // Trimmed characters go to the end of the prefix and the front of the suffix, so the three
    // strings still join to the same text: "(word)2" becomes "(", "word" and ")2". A word made up
    // wholly of trimmable characters ends up empty, with everything in the prefix.
    int32_t a = 0, b = Count(*word);
    while (a < b && IsTrimmable((*word)[a])) prefix->AppendCodePoint((*word)[a++]);
    int32_t back = b;
    while (back > a && IsTrimmable((*word)[back - 1])) --back;
    *suffix = Join(Slice(*word, back, b), *suffix);
    *word = Slice(*word, a, back);
}

TE::IHyphenatedWord* Context_BaseText::HyphenateWithService(TQ_Globals* settings, TE::UTF16String* word,
                                                            TE::UTF16String* prefix, TE::UTF16String* suffix,
                                                            int32_t runBase, TE::UTF16String* hyphen, bool forceMode3,
                                                            bool ignoreCapitals) {
    if (!settings || !word) return nullptr;
    // A word must have room for both edges. With a minimum word of 5 and edges of 3 and 3, the
    // shortest word accepted is 6.
    const int32_t minLength =
        std::max<int32_t>(settings->fHyphenMinWord, settings->fHyphenAfterFirst + settings->fHyphenBeforeLast);
    const int32_t n = Count(*word);
    if (n < minLength) return nullptr;
    // The too-short path below hands over the word untrimmed, so the three strings are kept as
    // they came in.
    const TE::UTF16String word0 = *word, prefix0 = *prefix, suffix0 = *suffix;
    TrimWordForHyphenation(word, prefix, suffix);
    const int32_t m = Count(*word);
    int32_t ignored = 0;
    for (int32_t i = 0; i < m; ++i) ignored += IsUncountedInWord((*word)[i]) ? 1 : 0;
    const auto bl = static_cast<uint16_t>(std::max<int32_t>(settings->fHyphenBeforeLast, 0));
    const auto af = static_cast<uint16_t>(std::max<int32_t>(settings->fHyphenAfterFirst, 0));
    // The base is the text position of the prefix's first character, so adding the trimmed
    // prefix's length lands on the word's first remaining character. Its run supplies language and
    // style.
    const TextRun* run = RunHolding(runBase + Count(*prefix));

    if (m - ignored < minLength) {
        // Too short once trimmed: a word that still holds a soft hyphen or a dash goes whole to
        // the default service.
        const TextRun* wordRun = run;
        *word = word0;
        *prefix = prefix0;
        *suffix = suffix0;
        // For "abc-123" and a minimum of 5, trimming leaves "abc", which is too short, but the
        // whole has seven characters and a dash, so it goes to the default service as it stands.
        if (n - ignored < minLength) return nullptr;
        bool marked = false;
        for (int32_t i = 0; i < n && !marked; ++i) marked = (*word)[i] == 0x00AD || IsDash((*word)[i]);
        TE::IHyphenationService* service = marked ? DefaultService(settings) : nullptr;
        if (!service) return nullptr;
        if (TE::ILanguage* language = LanguageOf(wordRun); language && hyphen) language->GetLanguageString(*hyphen);
        const TE::WordRange range{word, 0, n};
        return service->Hyphenate(range, settings->fHyphenationMode, bl, af, settings->fHyphenationSetting6);
    }

    // Refused here only if the no-break run covers the whole trimmed word. A word that runs on
    // past it is still hyphenated, and HyphenateWord then drops the points that fall in a no-break
    // run.
    if (run && IsNoBreakRun(run)) {
        int32_t offset = 0;
        const int32_t r = FindRunIndex(runBase + Count(*prefix), &offset);
        if (r >= 0 && m <= fRuns[static_cast<size_t>(r)].fCharCount - offset) return nullptr;
    }
    TE::ILanguage* language = LanguageOf(run);
    TE::IHyphenationService* service = settings->GetCachedByString(language);
    // Mode 3 is set in the shared settings for this one call, so the old mode must come back on
    // each of the returns below.
    Restore<uint32_t> mode(settings->fHyphenationMode);
    if (forceMode3) settings->fHyphenationMode = 3;
    if (language && hyphen) language->GetLanguageString(*hyphen);
    if (!service) return nullptr;
    const TE::WordRange range{word, 0, m};
    TE::IHyphenationStyle* style = run && run->fStyle ? run->fStyle->GetHyphenationStyle() : nullptr;
    // The first character is judged after trimming, so "(Hello" counts as capitalised. Such a word
    // goes to the default service, unless the caller, the run's style or forced mode 3 lifts the
    // rule.
    if (!ignoreCapitals && !(style && style->GetHyphenationFlag()) && !forceMode3 && m > 0) {
        const int8_t t = u_charType(static_cast<UChar32>((*word)[0]));
        if (t == U_UPPERCASE_LETTER || t == U_TITLECASE_LETTER) {
            TE::IHyphenationService* fallback = DefaultService(settings);
            return fallback ? fallback->Hyphenate(range, settings->fHyphenationMode, bl, af, 0) : nullptr;
        }
    }
    // In modes 2 and 3 the alternate hyphenator goes first. Its result stands even if it holds no
    // points; only a null falls through to the ordinary call.
    if ((settings->fHyphenationMode == 2 || settings->fHyphenationMode == 3) && service->HasAlternateHyphenator()) {
        if (TE::IHyphenatedWord* alternate = service->HyphenateAlternate(range, language, bl, af)) return alternate;
    }
    return service->Hyphenate(range, settings->fHyphenationMode, bl, af, settings->fHyphenationSetting6);
}

// Offers a break before nearly every character between the two edges, with no hyphen. The start
// and end are leaf positions of the word, and prefix and suffix are the rest of the stretch, used
// to build full parts. With noRetry the caller has settled that forced breaks are wanted.
void Context_BaseText::AddForcedBreaks(int32_t stretchStart, int32_t start, int32_t end, BreakNode* node,
                                       const TE::UTF16String& word, const TE::UTF16String& prefix,
                                       const TE::UTF16String& suffix, bool noRetry) {
    TQ_Globals* settings = Settings();
    if (!settings || start < 0 || end > TextCount() || end <= start) return;
    if (!noRetry) {
        // Before breaking anywhere, ask whether a more willing hyphenator has points: then the
        // word is left as it is.
        TE::UTF16String w = word, a = prefix, b = suffix, hyphen;
        if (settings->fHyphenationMode < 2 &&
            HasPoints(HyphenateWithService(settings, &w, &a, &b, stretchStart, &hyphen, true, false)))
            return;
        TE::IHyphenationStyle* paragraph =
            settings->fParagraphStyle ? settings->fParagraphStyle->GetHyphenationStyle() : nullptr;
        // The first attempt trimmed these copies, so the second must start again from the
        // originals.
        w = word, a = prefix, b = suffix;
        if (paragraph && !paragraph->GetHyphenationFlag() &&
            HasPoints(HyphenateWithService(settings, &w, &a, &b, stretchStart, &hyphen, false, true)))
            return;
    }
    int32_t visible = 0;
    for (int32_t i = start; i < end && visible <= kLongWord; ++i) {
        const uint32_t c = CharAt(i);
        // A soft hyphen ahead of the first visible character rules out forced breaks for the word.
        if (c == 0x00AD && visible == 0) return;
        if (!TQ_CharUtils::IgnoreThisCharacter(c)) ++visible;
    }
    // At least one character stays on each side, even if the settings say zero, so neither part
    // can be empty.
    const int32_t a = std::max<int32_t>(1, settings->fHyphenAfterFirst);
    const int32_t b = std::max<int32_t>(1, settings->fHyphenBeforeLast);
    const int32_t minLength = std::max<int32_t>(settings->fHyphenMinWord, a + b);
    // Counts visible characters, and the count stops at 33. A word passes with more than 32 of
    // them, or if it is shorter than 32 in all and still reaches the minimum. A 40-character word
    // with only 30 visible gets no forced breaks.
    if (!(visible > kLongWord || (Count(word) < kLongWord && visible >= minLength))) return;
    if (const TextRun* run = RunHolding(start + a); IsNoBreakRun(run)) {
        int32_t offset = 0;
        const int32_t r = FindRunIndex(start + a, &offset);
        // The sum is the end of the no-break run holding the first possible break. If that run
        // reaches the last possible break, there is nothing to offer.
        if (r < 0 || start + a - offset + fRuns[static_cast<size_t>(r)].fCharCount >= end - b) return;
    }
    const int32_t p = Count(prefix);
    const int32_t s = Count(suffix);
    // The character at x begins the second part. With start 10, end 50 and edges 2 and 3, x goes
    // from 12 to 47. A combining mark is skipped because a break before it would part it from its
    // base.
    for (int32_t x = start + a; x <= end - b; ++x) {
        const uint32_t c = CharAt(x);
        if (IsNoBreakRun(RunHolding(x)) || TQ_CharUtils::IgnoreThisCharacter(c) || IsSeparator(c) ||
            IsCombiningMark(c))
            continue;
        const TE::UTF16String first = Join(prefix, Slice(fText, start, x));
        const TE::UTF16String second = Join(Slice(fText, x, end), suffix);
        AddBreakCandidate(start - p, end + s, &first, &second, -1, node);
    }
}

// ----- the point rules --------------------------------------------------------------------------

bool Context_BaseText::FinishHyphenParts(TE::UTF16String* first, TE::UTF16String* second, int32_t wordLength,
                                         const TE::UTF16String* hyphen) {
    // Without a first part there is no point to finish.
    if (!first || !second || Count(*first) == 0) return false;
    // Looks past a trailing soft hyphen to find the character that really stands before the break.
    const int32_t n = Count(*first);
    const uint32_t last = (*first)[n - 1];
    const uint32_t f = last == 0x00AD && n > 1 ? (*first)[n - 2] : last;
    const uint32_t s0 = Count(*second) > 0 ? (*second)[0] : 0;
    // The non-breaking hyphen U+2011 does not count as a delimiter at the start of the second
    // part.
    const bool secondDelimited = s0 != 0 && TQ_CharUtils::IsWordDelimiter(s0) && s0 != 0x2011;
    bool handled = false;
    if (!TQ_CharUtils::IsWordDelimiter(f) && !secondDelimited) {
        // The soft hyphen gives way to the language's visible hyphen, so the length stays the same
        // for a one-character hyphen and the test below does not add a second one.
        if (last == 0x00AD) {
            *first = Slice(*first, 0, n - 1);
            if (hyphen) *first = Join(*first, *hyphen);
            handled = true;
        }
    } else if (f == '-' || s0 != '-') {
        // At a delimiter the break needs no hyphen, and separators that would open the next line
        // move to the end of the first part. A second part starting with "-" after some other
        // character does not come here, so "ab" and "-cd" become "ab-" and "-cd".
        int32_t k = 0;
        while (k < Count(*second) && IsSeparator((*second)[k])) first->AppendCodePoint((*second)[k++]);
        *second = Slice(*second, k, Count(*second));
        handled = true;
    }
    // A hyphen is added if nothing above dealt with the break, or if the parts together came out
    // shorter than the word. True means that a hyphen was appended here, which HyphenateWord needs
    // for its run lookup.
    if ((Count(*second) - wordLength + Count(*first) < 0 || !handled) && hyphen && Count(*hyphen) > 0) {
        *first = Join(*first, *hyphen);
        return true;
    }
    return false;
}

bool Context_BaseText::FindLineEndHyphenation(TQ_Globals* settings, TE::UTF16String* word, int32_t charsInLeaf,
                                              int32_t runBase) {
    TE::UTF16String second;
    // The word is both input and output. That works because the callee copies it and takes its
    // length before it writes the first part.
    return FindPointWithSecondPart(settings, word, Count(*word) - charsInLeaf, runBase, word, &second);
}

bool Context_BaseText::FindPointWithSecondPart(TQ_Globals* settings, const TE::UTF16String* word, int32_t secondCount,
                                               int32_t runBase, TE::UTF16String* first, TE::UTF16String* second) {
    TE::UTF16String w = *word, prefix, suffix, hyphen;
    TE::IHyphenatedWord* hw = HyphenateWithService(settings, &w, &prefix, &suffix, runBase, &hyphen, false, false);
    if (!HasPoints(hw)) return false;
    const int32_t total = Count(*word);
    // Takes the first point whose finished second part has exactly the wanted number of
    // characters, which is how a break the composer has already placed is matched to a point. The
    // outputs are written only on success.
    for (int32_t k = 0; k < hw->GetWordValueA(); ++k) {
        TE::UTF16String a, b;
        hw->GetStrings(static_cast<uint32_t>(k), &a, &b);
        a = Join(prefix, a);
        b = Join(b, suffix);
        FinishHyphenParts(&a, &b, total, &hyphen);
        if (Count(a) > 0 && Count(b) == secondCount) {
            *first = a;
            *second = b;
            return true;
        }
    }
    return false;
}

// ----- the line edges -----------------------------------------------------------------------------

void Context_BaseText::ApplyLineEndHyphenation(uint32_t position, bool lineEndsHyphenated) {
    TQ_Globals* settings = Settings();
    const int32_t entry = TextCount();
    if (!settings || entry == 0 || fRuns.empty()) return;
    TE::IComposeScanner* scanner = ScannerOf(settings);
    TE::ITextIterator* it = scanner ? scanner->GetTextIterator(static_cast<int32_t>(position)) : nullptr;
    const uint32_t last = fText.LastCodePoint();
    // The character after the leaf; none at the end of the text.
    const uint32_t next = it && !it->AtEnd() ? it->Current() : 0;
    // There is nothing to spell if the line ends in a tab, at the end of the text, or where an
    // ordinary break is allowed; only a break inside a word goes on.
    if (last == 0x0009 || next == 0 || CanBreakBetween(settings, false, false, last, next)) return;

    int32_t j = entry - 1;
    // Steps back to the word's beginning, which is the leaf's start, a separator, or a place where
    // a break is allowed.
    while (j > 0 && !IsSeparator(CharAt(j - 1)) && !CanBreakBetween(settings, false, false, CharAt(j - 1), CharAt(j)))
        --j;
    TE::UTF16String word = Slice(fText, j, entry);
    int32_t borrowed = 0;
    uint32_t previous = last;
    while (it && !it->AtEnd() && borrowed < kBorrowLimit) {
        const uint32_t c = it->Current();
        if (CanBreakBetween(settings, false, false, previous, c)) break;
        // A separator or break character is added before the loop stops, so it counts as borrowed.
        // The second part still matches, because trimming moves it to the suffix, which is joined
        // back on.
        word.AppendCodePoint(c);
        ++borrowed;
        it->Increment();
        if (IsSeparator(c) || IsBreakCharacter(c)) break;
        previous = c;
    }

    if (Count(word) >= 2 && FindLineEndHyphenation(settings, &word, Count(word) - borrowed, j)) {
        // The word's part of the leaf is replaced by the first part as spelled. If the leaf ends
        // in "hyphen" and "ation" follows, a point with five characters after it turns the ending
        // into "hyphen-".
        auto from = fText.Begin();
        fText.AdvanceIterator(from, j);
        fText.EraseCodePoints(from, fText.End());
        for (int32_t i = 0; i < Count(word); ++i) fText.AppendCodePoint(word[i]);
    } else if (lineEndsHyphenated && !TQ_CharUtils::IsWordDelimiter(last)) {
        // No point matched, yet the composer ended the line hyphenated, so the first character of
        // the hyphen string in the last run's language is added.
        TE::UTF16String hyphen;
        if (TE::ILanguage* language = LanguageOf(&fRuns.back())) language->GetLanguageString(hyphen);
        // A language without a hyphen string adds nothing.
        if (Count(hyphen) > 0) fText.AppendCodePoint(hyphen[0]);
    }
    fAppendedCount = TextCount() - entry;
    // The runs follow the text: the last runs give up what a shorter first part takes away.
    int32_t change = fAppendedCount;
    // A gain goes wholly to the last run. A loss is taken from the back and no run drops below
    // zero: with a change of -3 and a last run of 2, that run becomes 0 and the one before it
    // loses 1.
    for (size_t r = fRuns.size(); r-- > 0 && change != 0;) {
        TextRun& run = fRuns[r];
        const int32_t next = std::max(run.fCharCount + change, 0);
        change -= next - run.fCharCount;
        run.fCharCount = next;
        if (change > 0) break;
    }
}

void Context_BaseText::ApplyLineStartHyphenation(uint32_t start, int32_t maxChars, const TextRun* run) {
    TQ_Globals* settings = Settings();
    TE::ILanguage* language = LanguageOf(run);
    // Without an available language, a root or room for one character, the leaf is left as it was,
    // before any text is fetched.
    if (!settings || !language || !language->IsLanguageAvailable() || !Root() || maxChars < 1) return;
    TextRunCache& cache = Root()->RunCache();
    // The first character is needed at once, because the backward walk tests whether a break is
    // allowed in front of it.
    if (cache.FetchText(start, &fText, &fRuns, 1) < 1) return;

    // The part of the word before the line start, read backwards (at most a long word's worth).
    TE::IComposeScanner* scanner = ScannerOf(settings);
    TE::ITextIterator* it = start > 0 && scanner ? scanner->GetTextIterator(static_cast<int32_t>(start - 1)) : nullptr;
    std::vector<uint32_t> before;
    uint32_t next = fText[0];
    while (it && !it->AtEnd() && static_cast<int32_t>(before.size()) < kBorrowLimit) {
        const uint32_t c = it->Current();
        if (IsSeparator(c) || CanBreakBetween(settings, false, false, c, next)) break;
        before.push_back(c);
        if (it->IsEmpty()) break;
        it->Decrement();
        next = c;
    }
    const int32_t n = static_cast<int32_t>(before.size());
    // The line starts at the beginning of a word, so no hyphenation point can lie at its edge.
    if (n == 0) return;
    TE::UTF16String buffer;
    // The characters were gathered backwards and are put in reading order here. The buffer then
    // holds n characters from before the line, followed by those the leaf takes.
    for (auto c = before.rbegin(); c != before.rend(); ++c) buffer.AppendCodePoint(*c);
    buffer.AppendCodePoint(fText[0]);
    uint32_t previous = fText[0];
    for (uint32_t p = start + 1; Count(buffer) - n < maxChars; ++p) {
        // The character is looked at before it is fetched, so one that ends the word is not taken
        // into the leaf.
        const uint32_t c = cache.CharAt(p, false);
        if (c == 0 || IsSeparator(c) || CanBreakBetween(settings, false, false, previous, c)) break;
        if (cache.FetchText(p, &fText, &fRuns, 1) < 1) break;
        buffer.AppendCodePoint(c);
        if (IsBreakCharacter(c)) break;
        previous = c;
    }
    if (Count(buffer) <= 2) return;

    TE::UTF16String first, second;
    // The second part must be as long as what follows the line start in the buffer, which puts the
    // point exactly at the line's edge. If none fits, the fetched text stays unchanged.
    if (!FindPointWithSecondPart(settings, &buffer, Count(buffer) - n, 0, &first, &second)) return;
    // The line starts with the second part as the hyphenator spells it; the runs keep the
    // characters the leaf took.
    const int32_t taken = TextCount();
    fText.Clear();
    for (int32_t i = 0; i < std::min(Count(second), maxChars); ++i) fText.AppendCodePoint(second[i]);
    int32_t excess = taken - TextCount();
    // Runs give up the surplus from the back, and an emptied run is removed. A surplus of 3 with a
    // last run of 2 removes that run and takes 1 from the one before.
    while (excess > 0 && !fRuns.empty()) {
        TextRun& lastRun = fRuns.back();
        const int32_t take = std::min(excess, lastRun.fCharCount);
        lastRun.fCharCount -= take;
        excess -= take;
        if (lastRun.fCharCount == 0) fRuns.pop_back();
    }
    // The excess is negative here, so subtracting it lengthens the last run to cover the extra
    // characters.
    if (excess < 0 && !fRuns.empty()) fRuns.back().fCharCount -= excess;
}
