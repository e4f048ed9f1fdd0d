#pragma once
// The module's data of a bullet or number drawn with its line: the host's text adornment object
// (its runs, glyphs and owner) is the boss this data belongs to; the data itself only answers
// what kind of data it is.

#include "CVXUnknown.h"
#include "ITextAdornmentData.h"
#include "publiclib/plugins/PlugIn.h"

class BNTextAdornmentData final : public CVXUnknown<ITextAdornmentData> {
public:
    explicit BNTextAdornmentData(IVXUnknown* boss) : CVXUnknown<ITextAdornmentData>(boss) {}

    std::int32_t GetDataVersion() const override { return 1; }
    void Invalidate() override {}

    static IVXUnknown* Create(IVXUnknown* boss);
    static FactoryRecord GetRegistration();
};
