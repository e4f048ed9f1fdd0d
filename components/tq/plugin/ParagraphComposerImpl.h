#pragma once
// The six composer objects: the host's paragraph composers, one per composer kind (0 standard,
// 1 Japanese, 3 complex-script) and policy (whole paragraph or line by line). Each wraps the
// host's request in a compose helper and hands it to the engine's entry object, which it embeds.

#include "CVXUnknown.h"
#include "IParagraphComposer.h"
#include "composer/TQComposer.h"

#include <cstdint>

class ParagraphComposerImpl : public CVXUnknown<IParagraphComposer> {
public:
    explicit ParagraphComposerImpl(IVXUnknown* boss) : ParagraphComposerImpl(boss, TE::kStandardComposer, 0) {}
    ~ParagraphComposerImpl() override = default;

    bool Recompose(IComposeRequest* request) override;
    bool16 Rebuild(IRebuildRequest* request) override;
    uint32_t RebuildPreview(IRebuildRequest* request, const AttributeBossList* overrides,
                            uint16_t flags) override;
    // The entry object's value B: the composer object's trailing value is that field.
    int32_t GetValue() const override { return fEngine.fValueB; }
    void SetValue(int32_t value) override { fEngine.fValueB = value; }

    // Brings the paragraph's bullet or number text up to date before a compose from its start.
    static void PrepareRecompose(IComposeRequest* request);

    const ParagraphComposer& GetEngine() const { return fEngine; }

protected:
    ParagraphComposerImpl(IVXUnknown* boss, uint32_t composerKind, uint32_t singleLine)
        : CVXUnknown<IParagraphComposer>(boss), fEngine(composerKind, singleLine) {}

private:
    ParagraphComposer fEngine;
};

class SinglelineComposer final : public ParagraphComposerImpl {
public:
    explicit SinglelineComposer(IVXUnknown* boss) : ParagraphComposerImpl(boss, TE::kStandardComposer, 1) {}
};

class ParagraphComposer_J final : public ParagraphComposerImpl {
public:
    explicit ParagraphComposer_J(IVXUnknown* boss) : ParagraphComposerImpl(boss, TE::kJapaneseComposer, 0) {}
};

class SinglelineComposer_J final : public ParagraphComposerImpl {
public:
    explicit SinglelineComposer_J(IVXUnknown* boss) : ParagraphComposerImpl(boss, TE::kJapaneseComposer, 1) {}
};

class ParagraphComposer_Qelto final : public ParagraphComposerImpl {
public:
    explicit ParagraphComposer_Qelto(IVXUnknown* boss) : ParagraphComposerImpl(boss, TE::kComplexScriptComposer, 0) {}
};

class SinglelineComposer_Qelto final : public ParagraphComposerImpl {
public:
    explicit SinglelineComposer_Qelto(IVXUnknown* boss) : ParagraphComposerImpl(boss, TE::kComplexScriptComposer, 1) {}
};
