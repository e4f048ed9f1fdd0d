#pragma once
// The drop cap of the old kind: an owned item of the story (class 537) whose frame stood beside
// the paragraph's first lines. Documents of older versions carry it; converting them replaces it
// by the paragraph's own drop cap, which the composer sets in the first line's first segment.

#include "IVXUnknown.h"
#include "UIDRef.h"
#include "VXAssert.h"
#include "VXReal.h"

#include <cstdint>

class ICommand;

inline constexpr VXClassID kOwnedItemStrandClass = 520;          // a story's owned items
inline constexpr VXInterfaceID IID_IOWNEDITEMSTRAND = 533;
inline constexpr VXInterfaceID IID_ILEGACYDROPCAPGEOMETRY = 401;  // the old drop cap's frame
inline constexpr VXInterfaceID IID_IOWNEDITEMDELETE = 11274;      // an owned item's delete command

// The story's owned items as a strand: runs from one item's anchor to the next.
class IOwnedItemStrand : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IOWNEDITEMSTRAND;
    // The item anchored at pos, if any (kind 0 otherwise); runLength receives the characters from
    // pos to the next anchor (or the text's end).
    virtual bool16 GetItemAt(int32_t pos, VXUID* uid, VXClassID* kind, int32_t* runLength) const = 0;
    // Removes the record of the item anchored at pos.
    virtual void RemoveItemAt(int32_t pos) = 0;

protected:
    ~IOwnedItemStrand() = default;
};

// The frame of an old drop cap in the parcel of the line it starts in, relative to that line's
// top at the parcel's left; false when it stands in no such parcel.
class ILegacyDropCapGeometry : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ILEGACYDROPCAPGEOMETRY;
    virtual bool16 GetBounds(uint32_t parcelKey, VXReal* left, VXReal* top, VXReal* right, VXReal* bottom) const = 0;

protected:
    ~ILegacyDropCapGeometry() = default;
};

// The command that deletes an owned item (one reference); its option (IBoolData, 4099) set to 0
// deletes the item alone, leaving its anchor character in the text.
class IOwnedItemDelete : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IOWNEDITEMDELETE;
    virtual ICommand* QueryDeleteCommand() = 0;

protected:
    ~IOwnedItemDelete() = default;
};

// Raised while a converted document deletes an old drop cap, so that the host's own drop-cap
// handling can tell that deletion from a user's.
VX_EXPORT extern thread_local int32_t tl_DeletingQ8Dropcap;
