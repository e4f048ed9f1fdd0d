#pragma once
// The root of a preview: one existing line rebuilt as it would look with some attributes
// changed, without changing the story. Every drawing style the run cache reads passes through
// the preview's style filter, which answers a duplicate of the style's attributes with the
// overrides applied; everything else works as for the plain root.

#include "node/ContextRoot.h"
#include "node/TextRunCache.h"

#include <cstdint>
#include <utility>
#include <vector>

class AttributeBossList;
class IVXUnknown;

class PreviewComposeFilter final : public ComposeStyleFilter {
public:
    // How the filter reaches the host attribute object behind a drawing style and makes a style
    // over one; installed by the host bridge when the module loads. Without it every style passes
    // through unchanged.
    struct StyleBridge {
        // The style's host attribute object (borrowed), or null for a style without one.
        IVXUnknown* (*hostObject)(TE::IDrawingStyle* style) = nullptr;
        // A new style that adopts the counted attribute object.
        TE::IDrawingStyle* (*adopt)(IVXUnknown* attributes) = nullptr;
        // Ends a style that adopt made.
        void (*destroy)(TE::IDrawingStyle* style) = nullptr;
    };
    // Installs the bridge and answers the one it replaces.
    static StyleBridge SetStyleBridge(const StyleBridge& bridge);

    PreviewComposeFilter(const AttributeBossList* overrides, uint16_t flag);
    ~PreviewComposeFilter() override;
    PreviewComposeFilter(const PreviewComposeFilter&) = delete;
    PreviewComposeFilter& operator=(const PreviewComposeFilter&) = delete;

    TE::IDrawingStyle* FilterStyle(TE::IDrawingStyle* style) override;
    void FilterRunFlags(TextRun*) override {}
    // Applies every override to the host attribute object.
    void ApplyAttributes(IVXUnknown* target);

    std::size_t MadeStyleCount() const { return fMadeStyles.size(); }

private:
    const AttributeBossList* fOverrides;
    // The styles the filter made (owned), each with the style it was made from.
    std::vector<std::pair<TE::IDrawingStyle*, TE::IDrawingStyle*>> fMadeStyles;
    uint16_t fFlag;
};

class PreviewComposeContext final : public Context_Root {
public:
    PreviewComposeContext(TQ_RebuildComposer* rebuildComposer, const AttributeBossList* overrides, uint16_t flag);
    ~PreviewComposeContext() override;

    PreviewComposeFilter* Filter() const { return fFilter; }

private:
    PreviewComposeFilter* fFilter;  // owned
};
