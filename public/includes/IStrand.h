#pragma once
// Strands: objects that keep data of their own alongside a story's text and hear of every change
// of it. The story tells each strand of insertions, deletions, cuts and attribute changes, and of
// the story as a whole being replaced or read. A cut asks each strand for a paste piece of its
// data; a paste hands the pieces back with the inserted text.

#include "CVXUnknown.h"
#include "IVXStream.h"
#include "UIDRef.h"
#include "VXAssert.h"
#include "VXComposeIDs.h"

#include <cstdint>
#include <utility>
#include <vector>

class IStrandPastePiece;

// What a paste inserts: its length and the paste pieces cut with the text (borrowed).
struct TextRecord {
    int32_t length = 0;
    std::vector<IStrandPastePiece*> pieces;
};

class IStrand : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ISTRAND;

    // Inserted text described by a record (a paste).
    virtual void InsertRecord(int32_t position, const TextRecord& record) = 0;
    virtual void Insert(int32_t position, int32_t length) = 0;
    virtual void Delete(int32_t position, int32_t length) = 0;
    // The text is cut: the strand's data for it as a new paste piece (one reference), or null.
    virtual IStrandPastePiece* Cut(int32_t position, int32_t length) = 0;
    // Attributes of the range changed, or were replaced by others.
    virtual void AttributesChanged(int32_t position, int32_t length) = 0;
    virtual void AttributesReplaced(int32_t position, int32_t length) = 0;
    // The whole text was replaced; the story was read anew (answers an error code, 0 for none).
    virtual void StoryReplaced() = 0;
    virtual int32_t StoryRead() = 0;
    // Queries of the host about the strand's data.
    virtual int32_t GetRunLength(int32_t position) = 0;
    virtual int32_t CountRuns() = 0;
    virtual int32_t GetOwnedItemCount(int32_t position, int32_t length) = 0;
    virtual int32_t GetDataVersion() = 0;

protected:
    ~IStrand() = default;
};

// A strand that hears of attribute changes the story makes run by run.
class IAttributeStrand : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IATTRIBUTESTRAND;

    virtual void ApplyAttributes(int32_t position, int32_t length) = 0;
    virtual void ClearAttributes(int32_t position, int32_t length) = 0;
    virtual void ApplyStyle(int32_t position, int32_t length) = 0;
    virtual void ApplyAttributesOver(const int32_t* position, const int32_t* length) = 0;
    virtual void ClearAttributesOver(const int32_t* position, const int32_t* length) = 0;
    virtual void ApplyStyleOver(const int32_t* position, const int32_t* length) = 0;
    // The strand's own attributes at a position, and the range of its run there.
    virtual int32_t CountAttributes(int32_t position) = 0;
    virtual std::pair<int32_t, int32_t> GetAttributeRange(int32_t position) = 0;

protected:
    ~IAttributeStrand() = default;
};

// A strand's data of cut text, kept with the clipping until it is pasted.
class IStrandPastePiece : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ISTRANDPASTEPIECE;

    // The class of the strand the piece goes back to.
    virtual VXClassID GetStrandClass() const = 0;
    // Whether the piece may only be pasted into the document it was cut from.
    virtual bool16 BelongsToSourceDocument() const = 0;
    virtual void SetSource(const UIDRef& strand) = 0;
    virtual void SetLength(uint32_t length) = 0;
    virtual UIDRef GetSource() const = 0;
    virtual uint32_t GetLength() const = 0;

protected:
    ~IStrandPastePiece() = default;
};

// Base of a plug-in's strands.
class Strand : public CVXUnknown<IStrand> {
public:
    using CVXUnknown::CVXUnknown;

    // Tells the host that the strand's data of implementation `implementation` is about to change
    // (the document is dirty, the change can be undone).
    VX_EXPORT void PreDirty(VXImplementationID implementation);
    // The base strand's persistent data.
    VX_EXPORT static void ReadWrite(IVXUnknown* strand, IVXStream* stream, VXImplementationID implementation);
};

// Base of a plug-in's paste pieces.
class StrandPastePiece : public CVXUnknown<IStrandPastePiece> {
public:
    using CVXUnknown::CVXUnknown;
};

// Marks an implementation of an object other than a strand dirty (an attribute strand's).
VX_EXPORT void PreDirty(IVXUnknown* object, VXImplementationID implementation);
