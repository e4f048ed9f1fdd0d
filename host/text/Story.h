#pragma once
// A story: the UTF-16 text of one thread of frames, its paragraph and character attribute runs,
// its owned items (inline graphics and other objects anchored in the text) and its strands.
//
// The text always ends with the paragraph end mark U+000D, so the last paragraph holds at least
// that mark. Attribute runs cover the text without gaps; paragraph runs start and end on
// paragraph boundaries. Runs refer to the host's attribute objects, counted.

#include "IVXUnknown.h"
#include "VXTextRecords.h"
#include "IDataBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

inline constexpr char16_t kParagraphEnd = 0x000D;

// A counted reference to a host object (an attribute object, a strand).
class ObjectRef {
public:
    ObjectRef() = default;
    explicit ObjectRef(IVXUnknown* object) : fObject(object) {
        if (fObject) fObject->AddRef();
    }
    ObjectRef(const ObjectRef& other) : ObjectRef(other.fObject) {}
    ObjectRef& operator=(const ObjectRef& other) {
        ObjectRef copy(other);
        std::swap(fObject, copy.fObject);
        return *this;
    }
    ~ObjectRef() {
        if (fObject) fObject->Release();
    }
    IVXUnknown* get() const { return fObject; }
    bool operator==(const ObjectRef& other) const { return fObject == other.fObject; }

private:
    IVXUnknown* fObject = nullptr;
};

struct AttributeRun {
    int32_t length = 0;
    ObjectRef attributes;
};

// Where a run lies and what it refers to.
struct RunSpan {
    int32_t start = 0;
    int32_t length = 0;
    IVXUnknown* attributes = nullptr;  // borrowed
};

using OwnedItem = OwnedItemInfo;

struct Clipping;

struct ParagraphSpan {
    int32_t start = 0;
    int32_t length = 0;  // including the end mark
};

class Story {
public:
    Story(IDataBase* database, VXUID uid);

    IDataBase* GetDataBase() const { return fDataBase; }
    VXUID GetUID() const { return fUID; }

    const std::u16string& GetText() const { return fText; }
    int32_t GetLength() const { return static_cast<int32_t>(fText.size()); }

    // Replaces the whole text (a final U+000D is added when missing); every character and
    // paragraph gets the given attribute objects, and the owned items are dropped.
    void SetText(std::u16string text, IVXUnknown* paragraphAttributes,
                 IVXUnknown* characterAttributes);
    // Inserts text before pos; the inserted characters take the attributes of the character
    // before pos (or at pos when pos is 0). Owned items at or after pos move along.
    void Insert(int32_t pos, const std::u16string& text);
    // Deletes count characters at pos (the final end mark is kept).
    void Delete(int32_t pos, int32_t count);
    // Deletes count characters at pos as Delete does, and answers them with the paste pieces
    // that the strands hand out for them.
    Clipping Cut(int32_t pos, int32_t count);
    // Inserts the clipping's text before pos; each strand gets its own pieces back.
    void Paste(int32_t pos, const Clipping& clipping);

    // The paragraph holding pos (pos clamped into the text).
    ParagraphSpan GetParagraph(int32_t pos) const;
    int32_t GetParagraphCount() const;
    // Whether a surrogate code unit lies in [from, to).
    bool HasSurrogatesIn(int32_t from, int32_t to) const;
    // The characters in [from, to): a well-formed surrogate pair counts once.
    int32_t CountCharacters(int32_t from, int32_t to) const;

    // Applies attributes to the characters [pos, pos + count).
    void SetCharacterAttributes(int32_t pos, int32_t count, IVXUnknown* attributes);
    // Applies attributes to every paragraph that [pos, pos + count) touches.
    void SetParagraphAttributes(int32_t pos, int32_t count, IVXUnknown* attributes);

    // Attributes of one class that the host keeps in runs of their own (paragraph switches such
    // as the single-line attribute); characters without one have none (null).
    void SetClassAttribute(VXClassID attributeClass, int32_t pos, int32_t count,
                           IVXUnknown* attribute);
    RunSpan GetClassRun(VXClassID attributeClass, int32_t pos) const;

    RunSpan GetCharacterRun(int32_t pos) const { return FindRun(fCharacterRuns, pos); }
    RunSpan GetParagraphRun(int32_t pos) const { return FindRun(fParagraphRuns, pos); }
    const std::vector<AttributeRun>& GetCharacterRuns() const { return fCharacterRuns; }
    const std::vector<AttributeRun>& GetParagraphRuns() const { return fParagraphRuns; }

    // Owned items, sorted by position.
    const std::vector<OwnedItem>& GetOwnedItems() const { return fOwnedItems; }
    void AddOwnedItem(const OwnedItem& item);
    // Removes the record of the item anchored at pos; false when none is.
    bool RemoveOwnedItem(int32_t pos);

    // Strands: objects that keep data of their own alongside the text, one per class.
    void AddStrand(VXClassID classID, IVXUnknown* strand);
    // The strand of the class seen through the interface (a reference added), or null.
    IVXUnknown* QueryStrand(VXClassID classID, VXInterfaceID iid) const;
    const std::vector<std::pair<VXClassID, ObjectRef>>& GetStrands() const { return fStrands; }

private:
    // Inserts without telling the strands; answers the position used and the count inserted.
    std::pair<int32_t, int32_t> InsertText(int32_t pos, const std::u16string& text);
    std::pair<int32_t, int32_t> DeleteText(int32_t pos, int32_t count);
    // Calls `tell` with interface I of every strand that has it. Strands hear of every change of
    // the text, after it was made.
    template <class I, class Tell>
    void TellStrands(Tell tell) const;

    static RunSpan FindRun(const std::vector<AttributeRun>& runs, int32_t pos);
    static void ApplyRun(std::vector<AttributeRun>& runs, int32_t pos, int32_t count,
                         IVXUnknown* attributes);
    static void Merge(std::vector<AttributeRun>& runs);
    void RealignParagraphRuns();
    // Rebuilds the positions of the end marks and surrogate units after the text changed.
    void IndexText();

    IDataBase* fDataBase;
    VXUID fUID;
    std::u16string fText;
    std::vector<int32_t> fParagraphEnds;  // positions of the end marks, ascending
    std::vector<int32_t> fSurrogates;     // positions of surrogate code units, ascending
    std::vector<AttributeRun> fCharacterRuns;
    std::vector<AttributeRun> fParagraphRuns;
    std::vector<OwnedItem> fOwnedItems;
    std::vector<std::pair<VXClassID, std::vector<AttributeRun>>> fClassRuns;
    std::vector<std::pair<VXClassID, ObjectRef>> fStrands;
};

}  // namespace host
