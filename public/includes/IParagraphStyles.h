#pragma once
// What the conversion of right-indent tabs reads and writes: the document's paragraph styles
// with their tab stops, a story's paragraphs (their styles, their own paragraph attributes and
// their characters), its wax lines, and tab-stop attributes.

#include "IVXUnknown.h"
#include "IWaxLine.h"
#include "ITextAttributes.h"
#include "VXTextAttributeIDs.h"

#include <cstdint>

class AttributeBossList;

inline constexpr VXInterfaceID IID_IPARAGRAPHSTYLETABLE = 51724;  // behind the document object (0xE02): its paragraph styles
inline constexpr VXInterfaceID IID_IPARAGRAPHSTYLE = 536;
inline constexpr VXClassID kTabStopAttributeClass = 6953;
inline constexpr VXInterfaceID IID_ITABSTOPATTRIBUTE = 6917;
inline constexpr VXInterfaceID IID_ISTORYWAXDATA = 583;            // a story: its wax lines
inline constexpr VXInterfaceID IID_ISTORYPARAGRAPHS = 0x7F0119;    // a story's paragraph strand

class IParagraphStyleTable : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IPARAGRAPHSTYLETABLE;
    virtual int32_t GetStyleCount() const = 0;
    // Style n seen through iid, with a reference; null past the end.
    virtual IVXUnknown* QueryNthStyle(int32_t n, VXInterfaceID iid) = 0;

protected:
    ~IParagraphStyleTable() = default;
};

class IParagraphStyle : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IPARAGRAPHSTYLE;
    // The index in the style table of the style this one is based on; -1 for none.
    virtual int32_t GetBasedOn() const = 0;
    virtual bool16 IsRootStyle() const = 0;
    // The style's own tab-stop attribute (with a reference), or null when it sets none.
    virtual IVXUnknown* QueryOwnTabStops() = 0;

protected:
    ~IParagraphStyle() = default;
};

class ITabStopAttribute : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ITABSTOPATTRIBUTE;
    virtual const TabStopTable& GetTabStops() const = 0;
    virtual void SetTabStops(const TabStopTable& stops) = 0;

protected:
    ~ITabStopAttribute() = default;
};

// A story's paragraphs: the style runs, the paragraph attributes of their own, their characters.
class IStoryParagraphs : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ISTORYPARAGRAPHS;
    // The style index at pos (-1 for none) and the characters from pos to its run's end.
    virtual int32_t GetStyleRun(int32_t pos, int32_t* runLength) const = 0;
    // The paragraph's own attribute of the class at pos (with a reference; null when none) and
    // the characters from pos to the end of its run.
    virtual IVXUnknown* QueryLocalAttribute(int32_t pos, VXClassID attributeClass, VXInterfaceID iid,
                                            int32_t* runLength) const = 0;
    // The attribute of the class in force at pos: the paragraph's own, else its style's (or the
    // styles it is based on); with a reference, null when none.
    virtual IVXUnknown* QueryAttributeInForce(int32_t pos, VXClassID attributeClass, VXInterfaceID iid) const = 0;
    // Applies the attributes to the paragraph at pos; answers the characters the change covers
    // from pos on (0 when nothing changed).
    virtual int32_t ApplyParagraphAttributes(int32_t pos, const AttributeBossList& attributes) = 0;
    virtual char16_t GetCharacter(int32_t pos) const = 0;

protected:
    ~IStoryParagraphs() = default;
};

// A story's wax lines.
class IStoryWaxData : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ISTORYWAXDATA;
    // 1: lines are being brought up to date (no line is damaged meanwhile); 0: back to normal.
    virtual void SetUpdateMode(int32_t mode) = 0;
    // The line holding pos (with a reference), or null.
    virtual IWaxLine* QueryLineAt(int32_t pos) = 0;
    // Whether the line lies beyond the story's last frame.
    virtual bool16 IsOverset(const IWaxLine* line) const = 0;

protected:
    ~IStoryWaxData() = default;
};
