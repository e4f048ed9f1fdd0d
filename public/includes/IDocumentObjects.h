#pragma once
// Document objects that composition reads: the text options of the document (three objects),
// inline graphics, footnote options, the spread root (page sides), page items and their
// transformation.

#include "IDataBase.h"
#include "IVXUnknown.h"
#include "VXComposeIDs.h"
#include "VXGeometry.h"
#include "VXReal.h"

#include <cstdint>

// Document text preferences (text options A).
class ITextPreferences : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ITEXTPREFERENCES;
    virtual bool16 GetAlignMultiSegmentLines() const = 0;  // option 4
    virtual bool16 GetRubyAndCalculatedTextOption() const = 0;  // option 5
    virtual bool16 GetGlyphBasedClasses() const = 0;  // option 6
    virtual bool16 GetFullWidthForms() const = 0;  // option 7

protected:
    ~ITextPreferences() = default;
};

class IGridTextOptions;

// Edge-alignment options of the document (text options B).
class IEdgeAlignmentOptions : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IEDGEALIGNMENTOPTIONS;
    // Id of the table of edge amounts; kNoEdgeAlignmentTable switches edge alignment off.
    static constexpr uint32_t kNoEdgeAlignmentTable = 547;
    virtual uint32_t GetTableId() const = 0;
    // The size on which edge amounts are computed.
    virtual VXReal GetBaseSize() const = 0;
    virtual bool16 GetGridSpacing() const = 0;  // option 3
    // The layout-grid options (text options C), with a reference; null when none.
    virtual IGridTextOptions* QueryGridOptions() = 0;

protected:
    ~IEdgeAlignmentOptions() = default;
};

// Layout-grid text options (text options C), used by the Japanese composer.
class IGridTextOptions : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IGRIDTEXTOPTIONS;
    virtual VXReal GetCellSize() const = 0;         // option 8
    virtual VXReal GetCharacterSpacing() const = 0;  // option 9
    virtual VXReal GetLineGap() const = 0;          // option 10
    virtual VXReal GetHorizontalScale() const = 0;  // option 11
    virtual VXReal GetVerticalScale() const = 0;    // option 12

protected:
    ~IGridTextOptions() = default;
};

// An object anchored in the text (owned item).
class IInlineObject : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IINLINEOBJECT;
    virtual bool16 IsInlineGraphic() const = 0;
    // 0 none, 1 a graphic, other kinds of anchored objects.
    virtual int32_t GetKind() const = 0;
    // Width and height of the object at a point size, and the x offset it is drawn from; false
    // when it has no geometry.
    virtual bool16 GetGeometry(VXReal size, VXReal* width, VXReal* height, VXReal* xOffset) = 0;

protected:
    ~IInlineObject() = default;
};

// The document's footnote options, which the root object (IDocument) hands out.
class IFootnoteOptions : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IFOOTNOTEOPTIONS;
    // 0 arabic, 1 roman, 2 letters, 3 symbols.
    virtual int32_t GetNumberingStyle() const = 0;
    // 0 superscript, 1 subscript, 2 ordinal, 3 normal.
    virtual int32_t GetReferencePosition() const = 0;

protected:
    ~IFootnoteOptions() = default;
};

// The spread root (the root object): which side of its spread a page lies on.
class ISpreadRoot : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ISPREADROOT;
    // 0 a left-hand page or one without a side (its spine, if any, at its right edge), 2 a
    // right-hand page.
    virtual uint32_t GetPageSide(VXUID page) const = 0;

protected:
    ~ISpreadRoot() = default;
};

// A page item in the layout.
class IHierarchy : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IHIERARCHY;
    virtual VXUID GetParentUID() const = 0;

protected:
    ~IHierarchy() = default;
};

// A master page (its items are lent to the pages based on it).
class IMasterPage : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IMASTERPAGE;

protected:
    ~IMasterPage() = default;
};

// Utilities: the page that owns a page item.
class IPageOwnerUtils : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IPAGEOWNERUTILS;
    virtual VXUID GetOwnerPageUID(IHierarchy* item) = 0;

protected:
    ~IPageOwnerUtils() = default;
};

// A page item's transformation into its page.
class IGeometryTransform : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IGEOMETRYTRANSFORM;
    // Applies the item's transformation to matrix.
    virtual void GetTransform(VXMatrix& matrix) const = 0;

protected:
    ~IGeometryTransform() = default;
};
