#pragma once
// The host's two paragraph adornments of its own, the shade (the first kind) and the box (the
// second kind), as a composer adds them while it rebuilds a line.
//
// A paragraph's composition attributes say whether each is on, whether it goes per line (across
// the frame area) or per segment (across the segment's text), its value and two further values
// of the paragraph. The host's utilities (IID_IPARAGRAPHADORNMENTUTILS, from UtilsBoss) make or
// find the adornment a line belongs to; each line then hands it one piece of geometry per line
// or per segment. An adornment is held by one line (the first of its paragraph in a parcel); the
// lines after it find it by that line's id through their line list. An adornment may continue
// another one (its linked adornment, held by an earlier line): the pieces then go there.

#include "IVXUnknown.h"
#include "VXReal.h"
#include "VXTextAttributeIDs.h"

#include <cstdint>

inline constexpr VXInterfaceID IID_IPARAGRAPHADORNMENTUTILS = 51790;  // 0xCA4E
inline constexpr VXInterfaceID IID_IPARAGRAPHADORNMENT = 7031;        // 0x1B77
inline constexpr VXInterfaceID IID_IBOXADORNMENT = 7029;              // 0x1B75
inline constexpr VXInterfaceID IID_ISHADEADORNMENT = 7027;            // 0x1B73
inline constexpr VXInterfaceID IID_IWAXLINEADORNMENTS = 0x7F2201;
inline constexpr VXInterfaceID IID_IWAXLINELIST = 0x7F2202;
inline constexpr VXInterfaceID IID_IWAXLINEWALKER = 0x7F2203;

// Where the pieces of an adornment go.
class IParagraphAdornment : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IPARAGRAPHADORNMENT;
    // One piece: `line` spans `length` from `x` (its own frame, from its first segment's left);
    // `above` and `below` are the paragraph's two values of the kind, `extent` moves the piece
    // along the line, `holder` is the line that holds the adornment; `count` and `flags` are
    // kept with the piece.
    virtual void AddPiece(IVXUnknown* line, VXReal x, VXReal length, VXReal above, VXReal below,
                          VXReal extent, IVXUnknown* holder, std::int32_t count, std::int32_t flags) = 0;

protected:
    ~IParagraphAdornment() = default;
};

// A shade, and the shade it continues.
class IShadeAdornment : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ISHADEADORNMENT;
    // The id of the line holding the shade this one continues (0 for none).
    virtual std::uint32_t GetLinkedShadeLine() const = 0;
    // That shade (a reference for the caller), or null.
    virtual IVXUnknown* QueryLinkedShade() = 0;

protected:
    ~IShadeAdornment() = default;
};

// A box, and the box it continues.
class IBoxAdornment : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IBOXADORNMENT;
    virtual std::uint32_t GetLinkedBoxLine() const = 0;
    virtual IVXUnknown* QueryLinkedBox() = 0;

protected:
    ~IBoxAdornment() = default;
};

// The host's utilities for the two kinds.
class IParagraphAdornmentUtils : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IPARAGRAPHADORNMENTUTILS;
    // Whether the wax line starts its adornments anew (it is the first of its paragraph in its
    // parcel).
    virtual bool16 StartsAdornments(IVXUnknown* line) = 0;
    // The shade or box of the wax line (a reference for the caller), made anew when `first`,
    // else the one of the lines before it; `holder` receives the id of the line that holds it.
    // `composition` is the paragraph's composition attributes. Null when the line has none.
    virtual IShadeAdornment* NewShade(IVXUnknown* line, bool16 first, std::uint32_t* holder,
                                      IVXUnknown* composition) = 0;
    virtual IBoxAdornment* NewBox(IVXUnknown* line, bool16 first, std::uint32_t* holder,
                                  IVXUnknown* composition) = 0;

protected:
    ~IParagraphAdornmentUtils() = default;
};

class IWaxLineList;

// What a wax line keeps of the two kinds: its id, the setting of each kind (the id of the line
// holding the line's adornment, 0 for none) and the value of each kind, and the list of lines
// it belongs to.
class IWaxLineAdornments : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IWAXLINEADORNMENTS;
    virtual std::uint32_t GetLineId() const = 0;
    virtual void SetShadeSetting(std::uint32_t holder) = 0;
    virtual std::uint32_t GetShadeSetting() const = 0;
    virtual void SetShadeValue(std::uint32_t value) = 0;
    virtual std::uint32_t GetShadeValue() const = 0;
    virtual void SetBoxSetting(std::uint32_t holder) = 0;
    virtual std::uint32_t GetBoxSetting() const = 0;
    virtual void SetBoxValue(std::uint32_t value) = 0;
    virtual std::uint32_t GetBoxValue() const = 0;
    // The lines of the line's story (a reference for the caller), or null.
    virtual IWaxLineList* QueryLineList() = 0;

protected:
    ~IWaxLineAdornments() = default;
};

class IWaxLineWalker;

class IWaxLineList : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IWAXLINELIST;
    // A walker from the first line (a reference for the caller).
    virtual IWaxLineWalker* NewWalker() = 0;

protected:
    ~IWaxLineList() = default;
};

class IWaxLineWalker : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IWAXLINEWALKER;
    // The next line (borrowed), or null after the last.
    virtual IVXUnknown* Next() = 0;

protected:
    ~IWaxLineWalker() = default;
};
