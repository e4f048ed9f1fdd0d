/*
 * Answers the host's questions about text outside a composition. A calculated character is
 * resolved from a frame or from a story position: the style's page-number kind and the items
 * anchored at the position choose which CompositionUtilsText function builds the string. The
 * New... functions hand over a heap string or null, and the GetCalculatedText pair copies that
 * string out and frees it. Separately, platform strings are classified and, where the font lacks
 * glyphs, translated character by character. The class keeps no state of its own between calls.
 */
#include "plugin/CompositionUtils.h"

#include "IComposeScanner.h"
#include "IDataBase.h"
#include "IFontServices.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "VXAssert.h"
#include "VXImplementationIDs.h"
#include "composer/LineRecord.h"
#include "plugin/TQFactory.h"
#include "plugin/TQRegistrations.h"
#include "shaping/TQCharUtils.h"
#include "znte/ZNTECalculatedText.h"

#include <unicode/uchar.h>

#include <optional>
#include <string>

namespace {

// Where the assertions of these operations are reported from.
constexpr const char* kSource = "components/tq/utils/CompositionUtils";
// These go to VX_ASSERT_AT together with kSource as fixed numbers, so moving code in this file
// does not change where an assertion is reported.
constexpr int kStoryModelLine = 207;
constexpr int kStoryUnknownCharLine = 258;
constexpr int kFrameExistsLine = 267;
constexpr int kPageNumberKindLine = 290;
constexpr int kFrameUnknownCharLine = 304;

// A frame exists only if the reference names a database and a valid UID and that database can
// really instantiate the object; a well-formed UID alone is not enough.
bool FrameExists(const UIDRef& frame) {
    if (!frame.GetDataBase() || frame.GetUID() == kInvalidUID) return false;
    InterfacePtr<IVXUnknown> object(frame.GetDataBase()->Instantiate(frame.GetUID(), IID_IBOSS));
    return object != nullptr;
}

// The page-number kind a style asks for; none without a style or when it does not say (every
// value it says counts, so an unknown one is not mistaken for silence).
std::optional<int32_t> PageNumberKind(IVXUnknown* style) {
    InterfacePtr<IPageNumberKind> kind(style, IID_IPAGENUMBERKIND);
    if (!kind) return std::nullopt;
    return kind->GetPageNumberKind();
}

// The story's owned items at the position (at most the one anchored there).
std::vector<OwnedItemInfo> OwnedItemsAt(ITextModel* story, uint32_t position) {
    std::vector<OwnedItemInfo> items;
    InterfacePtr<IPageUtils> utils(static_cast<IPageUtils*>(UtilsBoss::QueryUtils(IID_IPAGEUTILS)));
    // A length of 1 limits the query to the character at the position. Without the utilities the
    // list stays empty, which reads the same as nothing being anchored there.
    if (utils) utils->GetOwnedItems(story, static_cast<int32_t>(position), 1, items);
    return items;
}

// The reference of the frame whose lines hold the position, or the null reference.
UIDRef FrameOf(ITextModel* story, uint32_t position) {
    InterfacePtr<IStoryFrames> frames(story, IID_ISTORYFRAMES);
    // A story without the frames interface and a position without a frame both end as kInvalidUID,
    // so callers need a single IsNull test.
    const VXUID uid = frames ? frames->GetFrameAt(static_cast<int32_t>(position)) : kInvalidUID;
    return uid == kInvalidUID ? UIDRef() : UIDRef(GetDataBase(story), uid);
}

// Characters of a string one code point each.
std::u32string CodePoints(const WideString& text) {
    std::u32string out;
    out.reserve(text.CharCount());
    for (char32_t c : text) out.push_back(c);
    return out;
}

}  // namespace

// --- Calculated text ------------------------------------------------------------------------------

WideString* CompositionUtils::NewCalculatedText(const UIDRef& frame, const uint32_t* textChar, IVXUnknown* style,
                                                uint32_t position) {
    // A reference to nothing has no text; the work stops here rather than going on through a
    // null frame.
    if (!VX_ASSERT_AT(FrameExists(frame), "forFrame.ExistsInDB()", kSource, kFrameExistsLine)) return nullptr;
    // A null pointer is read as character 0 instead of being dereferenced.
    const uint32_t character = textChar ? *textChar : 0;
    switch (character) {
        case kTextChar_FootnoteNumber: {
            InterfacePtr<ITextModel> story(CalculatedText::QueryFrameStory(frame));
            if (!story) return nullptr;
            return CompositionUtilsText::FootnoteTextAt(style, OwnedItemsAt(story.get(), position), story.get(),
                                                        position);
        }
        case kTextChar_PageNumber: {
            const std::optional<int32_t> kind = PageNumberKind(style);
            // An empty optional never equals 3, so a missing style or a silent one falls through
            // to the page number text below. Kind 3 is the text variable and needs the story,
            // because its text depends on what is anchored at the position.
            if (kind == 3) {
                InterfacePtr<ITextModel> story(CalculatedText::QueryFrameStory(frame));
                if (!story) return nullptr;
                return CompositionUtilsText::TextVariableText(style, OwnedItemsAt(story.get(), position),
                                                              story.get(), position);
            }
            // Kinds 0 to 2 and no kind at all pass this test; a kind of 5, say, is asserted and
            // gives null.
            if (kind && (*kind < 0 || *kind > 3)) {
                VX_ASSERT_AT(false, "kTextChar_PageNumber::kDataPosition not defined for this method signature.",
                             kSource, kPageNumberKindLine);
                return nullptr;
            }
            return CompositionUtilsText::NewText(kTextChar_PageNumber, -1, frame, style);
        }
        case kTextChar_SecondPageText:
            return CompositionUtilsText::NewText(kTextChar_SecondPageText, -1, frame, style);
        default:
            VX_ASSERT_AT(false, "CompositionUtils::NewCalculatedText: Unknown TE::kTextChar.", kSource,
                         kFrameUnknownCharLine);
            return nullptr;
    }
}

WideString* CompositionUtils::NewCalculatedText(ITextModel* story, uint32_t position, const uint32_t* textChar,
                                                IVXUnknown* style) {
    // Without a story there is nothing to read the text from.
    if (!VX_ASSERT_AT(story != nullptr, "model != nil", kSource, kStoryModelLine)) return nullptr;
    // A caller may leave the style out; the scanner's drawing style at the position then stands
    // in. It stays null if the story has no scanner, and PageNumberKind accepts that.
    if (!style) {
        InterfacePtr<IComposeScanner> scanner(story, IID_ICOMPOSESCANNER);
        if (scanner) {
            style = scanner->GetDrawingStyle(static_cast<int32_t>(position), 0, 0);
        }
    }
    const uint32_t character = textChar ? *textChar : 0;
    switch (character) {
        case kTextChar_FootnoteNumber:
            return CompositionUtilsText::FootnoteTextAt(style, OwnedItemsAt(story, position), story, position);
        case kTextChar_PageNumber:
        case kTextChar_SecondPageText: {
            // Tested before the frame lookup because a text variable needs only the story: a
            // position that no frame holds can still give its text, while the page texts below
            // return null there.
            if (character == kTextChar_PageNumber && PageNumberKind(style) == 3)
                return CompositionUtilsText::TextVariableText(style, OwnedItemsAt(story, position), story, position);
            const UIDRef frame = FrameOf(story, position);
            if (frame.IsNull()) return nullptr;
            return CompositionUtilsText::NewText(character, -1, frame, style);
        }
        default:
            VX_ASSERT_AT(false, "CompositionUtils::NewCalculatedText: Unknown TE::kTextChar.", kSource,
                         kStoryUnknownCharLine);
            return nullptr;
    }
}

namespace {

// Takes ownership of the text and deletes it in every case, so callers must not keep the pointer.
// The result is 1 when there is nothing to show: for a null text, out is emptied and 1 is
// returned; a null out also gives 1.
bool16 CopyOut(WideString* text, WideString* out) {
    if (out) *out = text ? *text : WideString();
    delete text;
    return !out || out->IsEmpty() ? 1 : 0;
}

}  // namespace

bool16 CompositionUtils::GetCalculatedText(const UIDRef& frame, const uint32_t* textChar, IVXUnknown* style,
                                           WideString* out, uint32_t position) {
    return CopyOut(NewCalculatedText(frame, textChar, style, position), out);
}

bool16 CompositionUtils::GetCalculatedText(ITextModel* story, uint32_t position, const uint32_t* textChar,
                                           IVXUnknown* style, WideString* out) {
    return CopyOut(NewCalculatedText(story, position, textChar, style), out);
}

// --- Strings --------------------------------------------------------------------------------------

uint32_t CompositionUtils::ClassifyString(const WideString& text) {
    uint32_t bits = 0;
    for (char32_t c : text) {
        // The first such character ends the scan with the bits gathered so far. For "12", then an
        // ideograph, then "ab", the result holds the digit and space-or-CJK bits but not the
        // letter bit.
        if (TQ_CharUtils::IsSpaceOrCJK(c)) return bits | kClassSpaceOrCJK;
        if (c >= U'0' && c <= U'9') {
            bits |= kClassDigits;
        } else if (TQ_CharUtils::IsLetterNonCJK(c)) {
            // A letter outside the ideographs and the kana, hangul and bopomofo blocks (half-width
            // kana and hangul included).
            bits |= kClassLetters;
        } else if (u_ispunct(static_cast<UChar32>(c))) {
            // Punctuation counts as letters. ICU's u_ispunct covers only the Unicode punctuation
            // categories, so a comma sets the bit here while a plus sign, a math symbol, does not
            // pass this test.
            bits |= kClassLetters;
        }
    }
    return bits;
}

// Returns 1 only if at least one character was replaced; on every other path the text is left
// exactly as it came in. The checks on the font come first, so an excluded font costs no glyph
// lookups.
bool16 CompositionUtils::TranslateWithFont(IVXUnknown* font, const VXString& platformString, WideString& text) {
    InterfacePtr<IHostFont> hostFont(font, IID_IHOSTFONT);
    if (!hostFont || hostFont->GetFontValue(kFontValueTranslatesItself) != 0) return 0;
    const int32_t technology = hostFont->GetFontValue(kFontValueInfoTechnology);
    if (technology >= 6 && technology <= 8) return 0;
    if (hostFont->GetFontValue(kFontValueNoByteEncoding) || hostFont->GetFontValue(kFontValueCIDKeyed)) return 0;

    const uint32_t missing = hostFont->GetMissingGlyph();
    // Characters are paired with the translated string's by code point on both sides, so a
    // character above U+FFFF does not shift the ones after it.
    std::u32string characters = CodePoints(text);
    std::u32string translated;
    bool haveTranslation = false;
    bool changed = false;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        // A character the font can show is left alone, except U+FFFD and U+001A, which mark an
        // earlier failed conversion and are retried even when the font has glyphs for them.
        const bool candidate = hostFont->GetGlyphForChar(c) == missing || c == 0xFFFD || c == 0x001A;
        if (!candidate) continue;
        // Of the candidates, only these ranges are replaced. A missing U+2022 lies between U+2001
        // and U+DFFF and is translated; a missing U+00E9 is in none of the ranges and stays,
        // unless IsSymbolFontChar accepts it.
        const bool translate = TQ_CharUtils::IsSymbolFontChar(c) || (c >= 0x2001 && c <= 0xDFFF) || c == 0xFFFD ||
                               c == 0x001A || c < 0x007F || (c >= 0xE000 && c <= 0xE07E);
        if (!translate) continue;
        if (!haveTranslation) {
            // The whole platform string is converted once, at the first character that needs it.
            // The flag, rather than a test for an empty result, keeps a conversion that gave
            // nothing from being repeated.
            haveTranslation = true;
            const std::string bytes = FZFontBasedTranslator::ToPlatformBytes(platformString);
            std::u16string units;
            FZFontBasedTranslator::Instance().CharToTextChar(hostFont.get(), reinterpret_cast<const uint8_t*>(bytes.data()),
                                                             static_cast<int32_t>(bytes.size()), &units);
            translated = CodePoints(WideString(units));
        }
        // The translation can be shorter than the text. With three translated code points, the
        // character at index 4 has no partner and keeps its value.
        if (i < translated.size()) {
            characters[i] = translated[i];
            changed = true;
        }
    }
    if (!changed) return 0;
    WideString result;
    for (char32_t c : characters) result.Append(c);
    text = std::move(result);
    return 1;
}

// The caller owns the returned object.
ClassifiedString* CompositionUtils::NewClassifiedString(const VXString& systemString, IVXUnknown* font) {
    auto* out = new ClassifiedString{WideString(systemString), 0};
    // Classified before the placeholder or the translation touches the text, so the bits describe
    // the string as it was given; an empty string keeps 0.
    out->classification = ClassifyString(out->text);
    if (out->text.IsEmpty()) {
        // An empty string becomes a single U+FEFF, a zero-width character, so the result has a
        // character to work with but shows nothing.
        out->text.Append(U'\uFEFF');
    } else {
        TranslateWithFont(font, systemString, out->text);
    }
    return out;
}

// --- Engine values --------------------------------------------------------------------------------

void CompositionUtils::ComputeFirstBaselineOffset(double* out, double a, uint32_t p, double l, double g, uint32_t q,
                                                  double d, double e) {
    // The leading :: reaches the free function; without it the name would find this member
    // instead.
    if (out) *out = ::ComputeFirstBaselineOffset(a, p, l, g, q, d, e);
}

std::vector<FeatureValue>& CompositionUtils::GetSubstitutionFeatures(std::vector<FeatureValue>& out,
                                                                     IVXUnknown* style, bool16 japanese, uint8_t a,
                                                                     uint8_t b) {
    // The selection clears the vector before filling it, so earlier contents are lost. The bytes a
    // and b arrive as the vertical and tateChuYoko flags, any nonzero value meaning true.
    SelectUtilitySubstitutionFeatures(style, japanese != 0, a != 0, b != 0, out);
    return out;
}

FactoryRecord CompositionUtils_Registration() { return TQFactory<CompositionUtils>::Record(kCompositionUtilsImpl); }
