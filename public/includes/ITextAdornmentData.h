#pragma once
// The text a composer draws beside a line's own runs, such as a paragraph's bullet or number: one
// small run per styled run of that text, hung on the line's first wax run.
//
// A composer makes one with CreateObject (kBNTextAdornmentClass, IID_IADORNMENTDATA): the host's
// class binds the adornment data to the module's own implementation and adds a wax run of its own
// (IID_IWAXRUN for its position relative to the carrying run, IID_IWAXGLYPHDATA,
// IID_IWAXDRAWINGATTRIBUTES and, for complex scripts, IID_IWAXRUNENGINEDATA) and its owner
// (IID_ITEXTADORNMENTOWNER). The carrying run receives it under kBNTextAdornmentKey with the
// value kBNTextAdornmentValue.

#include "IWaxAdornments.h"

#include <cstdint>

class IWaxLine;
class IWaxRun;

inline constexpr VXInterfaceID IID_ITEXTADORNMENTOWNER = 722;  // 0x2D2

inline constexpr VXClassID kBNTextAdornmentClass = 0x2018;
// The adornment class a run keeps bullet or number text under, and the value handed with it.
inline constexpr VXClassID kBNTextAdornmentKey = 0x2017;
inline constexpr std::uint32_t kBNTextAdornmentValue = 31457;

// The data of a text adornment, as the module implements it.
class ITextAdornmentData : public IAdornmentData {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IADORNMENTDATA;
    // The version of the data's layout (1: runs of glyphs, as a wax run holds them).
    virtual std::int32_t GetDataVersion() const = 0;
    // The host's note that the line the text is drawn with changed; the text is written anew
    // with the line, so there is nothing to drop.
    virtual void Invalidate() = 0;

protected:
    ~ITextAdornmentData() = default;
};

// Where a text adornment is drawn: its wax line and the run that carries it (neither counted).
class ITextAdornmentOwner : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ITEXTADORNMENTOWNER;
    virtual void SetOwner(IWaxLine* line, IWaxRun* run) = 0;
    virtual IWaxLine* GetLine() const = 0;
    virtual IWaxRun* GetRun() const = 0;

protected:
    ~ITextAdornmentOwner() = default;
};
