#pragma once
// A paragraph composer: sets the lines of a paragraph for the host (recompose), refills one line
// it set before (rebuild), or shows a line with attribute overrides (rebuild preview).

#include "IVXUnknown.h"
#include "VXComposeIDs.h"

#include <cstdint>

class IComposeRequest;
class IRebuildRequest;
class AttributeBossList;

class IParagraphComposer : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IPARAGRAPHCOMPOSER;

    // True when lines were composed.
    virtual bool Recompose(IComposeRequest* request) = 0;
    virtual bool16 Rebuild(IRebuildRequest* request) = 0;
    virtual uint32_t RebuildPreview(IRebuildRequest* request, const AttributeBossList* overrides,
                                    uint16_t flags) = 0;
    // A value the host keeps with the composer.
    virtual int32_t GetValue() const = 0;
    virtual void SetValue(int32_t value) = 0;

protected:
    ~IParagraphComposer() = default;
};
