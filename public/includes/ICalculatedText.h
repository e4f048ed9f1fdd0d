#pragma once
// What the host computes for the calculated characters of a story: the objects that footnote
// references and text variables stand for, the texts of a page, the page-number kind of a run's
// style, and the display form of such texts.

#include "IVXUnknown.h"
#include "UIDRef.h"
#include "VXTextAttributeIDs.h"
#include "VXTextRecords.h"
#include "WideString.h"

#include <cstdint>
#include <vector>

class IDataBase;
class ITextModel;

inline constexpr VXInterfaceID IID_ICALCULATEDTEXTOBJECT = 706;   // a footnote or a text variable
inline constexpr VXInterfaceID IID_IPAGEUTILS = 650;              // utilities: a page's texts, a story's owned items
inline constexpr VXInterfaceID IID_ITEXTDISPLAYUTILS = 0x2006;    // utilities: display form, translations
inline constexpr VXInterfaceID IID_IPAGENUMBERATTRIBUTES = 0x2071; // a run's page-number kind
inline constexpr VXInterfaceID IID_IFOOTNOTEUTILS = 0xCA46;       // utilities: the footnote a story is the text of

// Owned-item kinds of calculated characters.
inline constexpr uint32_t kOwnedFootnoteKind = 591;
inline constexpr uint32_t kOwnedFootnoteKindB = 10245;
inline constexpr uint32_t kOwnedTextVariableKind = 51812;

// Page-number kinds; kind 3 makes the page number a text variable's text.
inline constexpr int32_t kPageNumberArabic = 0;
inline constexpr int32_t kPageNumberUpperRoman = 1;
inline constexpr int32_t kPageNumberLowerRoman = 2;
inline constexpr int32_t kPageNumberTextVariable = 3;

// How a calculated text may stand among half-width characters (an automatic tate-chu-yoko
// group): flags of the host's, or-ed.
inline constexpr uint32_t kCalculatedTextNotADigit = 2;   // joins, but not as digits
inline constexpr uint32_t kCalculatedTextCannotJoin = 4;  // never joins

// A footnote or a text variable: its text in the first or second form for a run's style.
class ICalculatedTextObject : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ICALCULATEDTEXTOBJECT;
    virtual WideString GetText(IVXUnknown* style, int32_t formValue, bool16 secondForm) const = 0;

protected:
    ~ICalculatedTextObject() = default;
};

// The texts of the page a frame lies on: its number in a kind, or its second text (the section
// marker). False when the frame lies on no page of the database.
// The page utilities: the texts of a frame's page, and the owned items of a story's text.
class IPageUtils : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IPAGEUTILS;
    virtual bool16 GetPageText(IDataBase* database, VXUID frame, int32_t kind, bool16 second, WideString* out) = 0;
    // The story's owned items anchored in [position, position + count), in text order.
    virtual void GetOwnedItems(ITextModel* story, int32_t position, int32_t count,
                               std::vector<OwnedItemInfo>& out) = 0;

protected:
    ~IPageUtils() = default;
};

// The display form of a calculated text in a run's style, and the host's translated strings.
class ITextDisplayUtils : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ITEXTDISPLAYUTILS;
    virtual WideString GetDisplayText(const WideString& text, IVXUnknown* style) = 0;
    virtual WideString GetTranslatedString(const char* key) = 0;
    // The kCalculatedText* flags of a calculated text as displayed in the style.
    virtual uint32_t GetTextFlags(const WideString& text, IVXUnknown* style) = 0;

protected:
    ~ITextDisplayUtils() = default;
};

// The footnotes' utilities: which footnote a story holds the text of (a footnote's own text
// shows its number where it quotes the reference).
class IFootnoteUtils : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IFOOTNOTEUTILS;
    // The uid of the footnote whose text the story is; kInvalidUID for any other story.
    virtual VXUID GetFootnoteOfStory(ITextModel* story) = 0;

protected:
    ~IFootnoteUtils() = default;
};

// The page-number kind of a run's style at a story position.
class IPageNumberAttributes : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IPAGENUMBERATTRIBUTES;
    virtual int32_t GetPageNumberKind(int32_t position, uint32_t data) const = 0;

protected:
    ~IPageNumberAttributes() = default;
};
