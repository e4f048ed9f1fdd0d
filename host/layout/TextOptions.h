/*
 * Exposes one settings struct through three small interface objects that live as members of a
 * single owner. The objects copy nothing: each getter reads the settings at the moment of the
 * call, so a change to the struct shows at once, and the struct must outlive the owner.
 * Preferences and edge options are returned without a reference, while the grid options are
 * reached through the edge options and come with one.
 */
#pragma once
// The document's text options as the host keeps them, and the three objects through which a
// compose request hands them out: text preferences (A), edge-alignment options (B) and the
// layout-grid options (C) that B hands out. The document owns the objects; references only
// keep count.

#include "IDocumentObjects.h"

#include <atomic>

namespace host {

struct TextOptionSettings {
    bool alignMultiSegmentLines = false;
    bool rubyAndCalculatedText = false;
    bool glyphBasedClasses = false;
    bool fullWidthForms = false;
    uint32_t edgeAlignmentTable = IEdgeAlignmentOptions::kNoEdgeAlignmentTable;
    double edgeAlignmentBaseSize = 12.0;
    bool gridSpacing = false;
    // When false, QueryGridOptions gives null and the grid values below are not reachable through
    // the edge options.
    bool hasGridOptions = true;
    double gridCellSize = 12.0;
    double gridCharacterSpacing = 0.0;
    double gridLineGap = 6.0;
    double gridHorizontalScale = 1.0;
    double gridVerticalScale = 1.0;
};

// Counts references without owning the object.
template <class Interface>
class DocumentOwned : public Interface {
public:
    void AddRef() override { ++fRefs; }
    // Reaching zero ends nothing, so a pointer stays valid for as long as the owner lives,
    // whatever the count.
    void Release() override { --fRefs; }
    int RefCount() const { return fRefs; }

protected:
    // Protected and not virtual, so nobody can delete one of these objects through a pointer to
    // this base.
    ~DocumentOwned() = default;
    // Only the object's own interface id is answered; another id gives null and leaves the count
    // alone. A successful answer adds a reference that the caller must release.
    IVXUnknown* Answer(VXInterfaceID iid, VXInterfaceID own) {
        if (iid != own) return nullptr;
        AddRef();
        return this;
    }

private:
    // Starts at 0, not 1, because the owner takes no reference for itself; the count is therefore
    // the number of references still held by callers.
    std::atomic<int> fRefs{0};
};

class DocumentTextOptions {
public:
    // Keeps references to the settings, so a temporary must not be passed.
    explicit DocumentTextOptions(const TextOptionSettings& settings)
        : fPreferences(settings), fGrid(settings), fEdges(settings, fGrid) {}

    ITextPreferences* GetTextPreferences() { return &fPreferences; }
    IEdgeAlignmentOptions* GetEdgeAlignmentOptions() { return &fEdges; }
    // Shows whether callers have given back what QueryGridOptions handed out: two queries and one
    // release leave 1.
    int GridReferenceCount() const { return fGrid.RefCount(); }

private:
    class Preferences final : public DocumentOwned<ITextPreferences> {
    public:
        explicit Preferences(const TextOptionSettings& s) : fS(s) {}
        IVXUnknown* QueryInterface(VXInterfaceID iid) override { return Answer(iid, IID_ITEXTPREFERENCES); }
        bool16 GetAlignMultiSegmentLines() const override { return fS.alignMultiSegmentLines; }
        bool16 GetRubyAndCalculatedTextOption() const override { return fS.rubyAndCalculatedText; }
        bool16 GetGlyphBasedClasses() const override { return fS.glyphBasedClasses; }
        bool16 GetFullWidthForms() const override { return fS.fullWidthForms; }

    private:
        const TextOptionSettings& fS;
    };
    class Grid final : public DocumentOwned<IGridTextOptions> {
    public:
        explicit Grid(const TextOptionSettings& s) : fS(s) {}
        IVXUnknown* QueryInterface(VXInterfaceID iid) override { return Answer(iid, IID_IGRIDTEXTOPTIONS); }
        VXReal GetCellSize() const override { return fS.gridCellSize; }
        VXReal GetCharacterSpacing() const override { return fS.gridCharacterSpacing; }
        VXReal GetLineGap() const override { return fS.gridLineGap; }
        VXReal GetHorizontalScale() const override { return fS.gridHorizontalScale; }
        VXReal GetVerticalScale() const override { return fS.gridVerticalScale; }

    private:
        const TextOptionSettings& fS;
    };
    class Edges final : public DocumentOwned<IEdgeAlignmentOptions> {
    public:
        Edges(const TextOptionSettings& s, Grid& grid) : fS(s), fGrid(grid) {}
        IVXUnknown* QueryInterface(VXInterfaceID iid) override { return Answer(iid, IID_IEDGEALIGNMENTOPTIONS); }
        uint32_t GetTableId() const override { return fS.edgeAlignmentTable; }
        VXReal GetBaseSize() const override { return fS.edgeAlignmentBaseSize; }
        bool16 GetGridSpacing() const override { return fS.gridSpacing; }
        IGridTextOptions* QueryGridOptions() override {
            if (!fS.hasGridOptions) return nullptr;
            // The caller must release this reference. The null answer above adds none, so there is
            // nothing to release then.
            fGrid.AddRef();
            return &fGrid;
        }

    private:
        const TextOptionSettings& fS;
        Grid& fGrid;
    };

    Preferences fPreferences;
    // Declared before fEdges, which keeps a reference to it, so the grid is built first and
    // destroyed last.
    Grid fGrid;
    Edges fEdges;
};

}  // namespace host
