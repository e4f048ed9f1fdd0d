#pragma once
// The host's compose scanner over one story: drawing styles (the attribute objects in force) and
// text chunks for positions, the attribute runs of one attribute class, and the paragraph's
// line-style runs. Its boss also answers the story's text model (ITextModel).
//
// Drawing styles are the host's attribute objects, reached through their boss: the style queries
// hand them out borrowed; a chunk's style comes with a reference.

#include "IVXUnknown.h"
#include "TextIterator.h"
#include "VXComposeIDs.h"
#include "VXTextRecords.h"

#include <cstdint>
#include <vector>

class IComposeScanner : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ICOMPOSESCANNER;

    // The paragraph's drawing style at pos (borrowed; null past the text). a and b select
    // nothing in this host and are passed as 0.
    virtual IVXUnknown* GetDrawingStyle(int32_t pos, int32_t a, int32_t b) = 0;
    // The drawing style of the character run at pos (borrowed).
    virtual IVXUnknown* GetRunDrawingStyle(int32_t pos, int32_t a) = 0;
    // The chunk of text at pos: the rest of its character run. With wantStyle the chunk carries
    // its drawing style with a reference; count (when given) receives its character count.
    virtual TextChunk GetTextChunk(int32_t pos, bool wantStyle, int32_t* count) = 0;
    virtual void BeginParagraph() = 0;
    virtual void EndParagraph() = 0;
    // Brings the scanner's view of the text model up to date before its strands are used.
    virtual void PrepareAccess() = 0;
    // The paragraph's line-style runs from its start.
    virtual void GetStyleRuns(std::vector<LineStyleRunData>& out, int32_t paragraphStart,
                              uint64_t value) = 0;
    // The attribute of the class in force at pos (borrowed; null when none), and in runLength
    // the characters from pos to the end of its run (at most end - pos).
    virtual IVXUnknown* GetAttributeRun(int32_t pos, int32_t end, VXClassID attributeClass,
                                        int32_t* runLength, int32_t flags) = 0;

protected:
    ~IComposeScanner() = default;
};

// The story's text as a whole: its strands and its key.
class ITextModel : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ITEXTMODEL;

    virtual int32_t GetLength() const = 0;
    // The strand of the class seen through the interface, with a reference; null when none.
    virtual IVXUnknown* QueryStrand(VXClassID strandClass, VXInterfaceID iid) = 0;
    // The key that names the text among the document's texts; writes out and returns it.
    virtual uint32_t* GetKey(uint32_t* out) const = 0;
    // Adds an owned item to the text (kept sorted by position).
    virtual void InsertOwnedItem(const OwnedItemInfo& item) = 0;

protected:
    ~ITextModel() = default;
};

// The strand that keeps the story's paragraphs.
class IParagraphStrand : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IPARAGRAPHSTRAND;

    // Restyles the paragraph at paragraphStart by its line-style runs.
    virtual void ApplyLineStyleRuns(const std::vector<LineStyleRunData>& runs,
                                    int32_t paragraphStart) = 0;
    // Whether pos may start a recompose: with mode 1, whether pos is a paragraph start.
    virtual bool16 TestPosition(int32_t pos, int32_t mode) = 0;

protected:
    ~IParagraphStrand() = default;
};

// Attribute interfaces that composition reads of the attribute object at a position.
class IBoolAttribute : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IBOOLATTRIBUTE;
    virtual bool16 Get() const = 0;

protected:
    ~IBoolAttribute() = default;
};
