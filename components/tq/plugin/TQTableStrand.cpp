/*
 * Turns the edit callbacks of a story into TQTableEdit::Notify calls. Both strands take their
 * reference from the boss once, in the constructor, and send it with each notification. Edit
 * callbacks go through a private Tell, which calls PreDirty before it notifies. Stream reads take
 * a static route that reports a story reset without PreDirty. The registrations at the end tie
 * each class to its implementation id and pass on those static stream functions.
 */
#include "plugin/TQTableStrand.h"

#include "IDataBase.h"
#include "InterfacePtr.h"
#include "VXImplementationIDs.h"
#include "VXObjectModel.h"
#include "plugin/TQFactory.h"
#include "plugin/TQRegistrations.h"
#include "plugin/TQTableNotify.h"

TQTableStrand::TQTableStrand(IVXUnknown* boss) : Strand(boss), fRef(GetUIDRef(boss)) {}

void TQTableStrand::Tell(uint32_t operation, int32_t position, int32_t length) {
    PreDirty(kTQTableStrandImpl);
    TQTableEdit::Notify(fRef, operation, position, length);
}

// Only the record's length is used: a record of 5 characters at 10 is reported exactly as
// Insert(10, 5) would be.
void TQTableStrand::InsertRecord(int32_t position, const TextRecord& record) {
    Tell(TQTableEdit::kInsertion, position, record.length);
}

void TQTableStrand::Insert(int32_t position, int32_t length) { Tell(TQTableEdit::kInsertion, position, length); }

void TQTableStrand::Delete(int32_t position, int32_t length) { Tell(TQTableEdit::kDeletion, position, length); }

IStrandPastePiece* TQTableStrand::Cut(int32_t position, int32_t length) {
    // The deletion is reported before the piece is created, so Notify has run even when
    // CreateObject gives null and the caller gets no piece.
    Tell(TQTableEdit::kDeletion, position, length);
    auto* piece = static_cast<IStrandPastePiece*>(
        CreateObject(kTQTablePastePieceClass, IID_ISTRANDPASTEPIECE, GetObjectModelInstance()));
    if (piece) {
        // The piece receives the source reference and the length, not the text. The length must
        // not be negative, as it is cast to unsigned.
        piece->SetSource(fRef);
        piece->SetLength(static_cast<uint32_t>(length));
    }
    return piece;
}

void TQTableStrand::AttributesChanged(int32_t position, int32_t length) {
    Tell(TQTableEdit::kAttributeChange, position, length);
}

void TQTableStrand::AttributesReplaced(int32_t position, int32_t length) {
    Tell(TQTableEdit::kAttributeChange, position, length);
}

void TQTableStrand::StoryReplaced() { Tell(TQTableEdit::kStoryReset, 0, 0); }

int32_t TQTableStrand::StoryRead() {
    Tell(TQTableEdit::kStoryReset, 0, 0);
    return 0;
}

void TQTableStrand::ReadWrite(IVXUnknown* object, IVXStream* stream, VXImplementationID id) {
    auto* strand = static_cast<TQTableStrand*>(object);
    // Only reading reports a reset, and it does so before the base class reads; writing goes
    // straight to the base. The static_cast checks nothing, so object must be a TQTableStrand.
    if (strand && stream && stream->IsReading()) TQTableEdit::Notify(strand->fRef, TQTableEdit::kStoryReset, 0, 0);
    Strand::ReadWrite(object, stream, id);
}

TQTableAttrStrand::TQTableAttrStrand(IVXUnknown* boss)
    : CVXUnknown<IAttributeStrand>(boss), fRef(GetUIDRef(boss)) {}

// All six attribute callbacks end here, so applying, clearing and styling look the same to Notify.
void TQTableAttrStrand::Tell(int32_t position, int32_t length) {
    PreDirty(GetBoss(), kTQTableAttrStrandImpl);
    TQTableEdit::Notify(fRef, TQTableEdit::kAttributeChange, position, length);
}

void TQTableAttrStrand::TellAt(const int32_t* position, const int32_t* length) {
    // A notification without its range says nothing to act on.
    if (position && length) Tell(*position, *length);
}

void TQTableAttrStrand::SecondStream(IVXUnknown* object, IVXStream* stream) {
    auto* strand = static_cast<TQTableAttrStrand*>(object);
    if (strand && stream && stream->IsReading()) TQTableEdit::Notify(strand->fRef, TQTableEdit::kStoryReset, 0, 0);
}

FactoryRecord TQTableStrand_Registration() {
    return TQFactory<TQTableStrand>::Record(kTQTableStrandImpl, &TQTableStrand::ReadWrite);
}

FactoryRecord TQTableAttrStrand_Registration() {
    return TQFactory<TQTableAttrStrand>::Record(kTQTableAttrStrandImpl, nullptr, &TQTableAttrStrand::SecondStream);
}

FactoryRecord TQTable_PastePiece_Registration() {
    return TQFactory<TQTable_PastePiece>::Record(kTQTablePastePieceImpl);
}
