#pragma once
// The module's strands of a story and the paste piece of cut text. They keep no data of their own
// in the document: each hears of the story's edits and hands them to TQTableEdit::Notify with its
// own reference, which is the reference that the story's break tables are keyed by.

#include "IStrand.h"
#include "UIDRef.h"

class TQTableStrand final : public Strand {
public:
    explicit TQTableStrand(IVXUnknown* boss);

    void InsertRecord(int32_t position, const TextRecord& record) override;
    void Insert(int32_t position, int32_t length) override;
    void Delete(int32_t position, int32_t length) override;
    IStrandPastePiece* Cut(int32_t position, int32_t length) override;
    void AttributesChanged(int32_t position, int32_t length) override;
    void AttributesReplaced(int32_t position, int32_t length) override;
    void StoryReplaced() override;
    int32_t StoryRead() override;
    int32_t GetRunLength(int32_t) override { return 0; }
    int32_t CountRuns() override { return 0; }
    int32_t GetOwnedItemCount(int32_t, int32_t) override { return 0; }
    int32_t GetDataVersion() override { return 0; }

    const UIDRef& GetRef() const { return fRef; }

    // Reading the strand means the story may have changed as a whole; nothing of the module's own
    // is written.
    static void ReadWrite(IVXUnknown* object, IVXStream* stream, VXImplementationID id);

private:
    void Tell(uint32_t operation, int32_t position, int32_t length);

    UIDRef fRef;
};

class TQTableAttrStrand final : public CVXUnknown<IAttributeStrand> {
public:
    explicit TQTableAttrStrand(IVXUnknown* boss);

    void ApplyAttributes(int32_t position, int32_t length) override { Tell(position, length); }
    void ClearAttributes(int32_t position, int32_t length) override { Tell(position, length); }
    void ApplyStyle(int32_t position, int32_t length) override { Tell(position, length); }
    void ApplyAttributesOver(const int32_t* position, const int32_t* length) override { TellAt(position, length); }
    void ClearAttributesOver(const int32_t* position, const int32_t* length) override { TellAt(position, length); }
    void ApplyStyleOver(const int32_t* position, const int32_t* length) override { TellAt(position, length); }
    int32_t CountAttributes(int32_t) override { return 0; }
    std::pair<int32_t, int32_t> GetAttributeRange(int32_t) override { return {0, 0}; }

    const UIDRef& GetRef() const { return fRef; }

    static void SecondStream(IVXUnknown* object, IVXStream* stream);

private:
    void Tell(int32_t position, int32_t length);
    void TellAt(const int32_t* position, const int32_t* length);

    UIDRef fRef;
};

class TQTable_PastePiece final : public StrandPastePiece {
public:
    using StrandPastePiece::StrandPastePiece;

    VXClassID GetStrandClass() const override { return kTQTableStrandClass; }
    bool16 BelongsToSourceDocument() const override { return 0; }
    void SetSource(const UIDRef& strand) override { fSource = strand; }
    void SetLength(uint32_t length) override { fLength = length; }
    UIDRef GetSource() const override { return fSource; }
    uint32_t GetLength() const override { return fLength; }

private:
    UIDRef fSource;
    uint32_t fLength = 0;
};
