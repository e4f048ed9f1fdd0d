#pragma once
// The host's stream of persistent data: an object's implementations read or write their data
// through it, in one order for both directions.

#include "IVXUnknown.h"
#include "VXTextAttributeIDs.h"

#include <cstdint>

class IVXStream : public IVXUnknown {
public:
    virtual bool16 IsReading() const = 0;
    virtual bool16 IsWriting() const = 0;
    // Each reads into or writes from its argument.
    virtual void XferInt32(int32_t& value) = 0;
    virtual void XferUInt32(uint32_t& value) = 0;
    virtual void XferReal(double& value) = 0;
    virtual void XferBytes(void* bytes, uint32_t count) = 0;
    // False once a read ran past the data or met data it did not expect.
    virtual bool16 IsGood() const = 0;

protected:
    ~IVXStream() = default;
};
