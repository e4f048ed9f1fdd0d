#pragma once
// What a paragraph's bullets and numbering need of the host beyond the bullets-and-numbering
// interface of its attribute object: the attributes that apply to the generated text, and
// the document's character styles.

#include "IVXUnknown.h"
#include "VXAssert.h"

#include <cstdint>
#include <vector>

class ICompositionAttributes;

inline constexpr VXInterfaceID IID_IATTRIBUTESOURCE = 522;        // a text's attribute strand
inline constexpr VXClassID kParagraphAttributeStrandClass = 565;  // the strand that answers it
inline constexpr VXInterfaceID IID_IAPPLYATTRIBUTE = 562;         // an attribute that applies itself
inline constexpr VXInterfaceID IID_ISTYLEMANAGER = 582;           // a document's character styles
inline constexpr VXClassID kFontValuesAttributeClass = 6914;      // keeps the font's value list
inline constexpr VXInterfaceID IID_IFONTVALUESATTRIBUTE = 6925;
inline constexpr VXInterfaceID IID_IKEEPFONTVALUES = 6914;        // an override's font-values switch

// The id record of a character style; id 0 names none.
struct VXCharStyleRecord {
    uint32_t id = 0;
    uint32_t flags = 0;
};

// A list of attribute objects, each with its class; the list holds a reference to each.
class VX_EXPORT AttributeBossList {
public:
    AttributeBossList() = default;
    AttributeBossList(const AttributeBossList&) = delete;
    AttributeBossList& operator=(const AttributeBossList&) = delete;
    ~AttributeBossList();

    // Adds the attribute (a reference is added).
    void Add(VXClassID attributeClass, IVXUnknown* attribute);
    int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
    VXClassID ClassAt(int32_t i) const;
    // The attribute at i queried for iid (with a reference), or null.
    IVXUnknown* QueryAttribute(int32_t i, VXInterfaceID iid) const;
    // The first attribute of the class queried for iid (with a reference), or null.
    IVXUnknown* QueryByClass(VXClassID attributeClass, VXInterfaceID iid) const;
    void Clear();

private:
    struct Item {
        VXClassID attributeClass;
        IVXUnknown* attribute;
    };
    std::vector<Item> fItems;
};

// The attribute strand of a text: which attributes apply at a position.
class IAttributeSource : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IATTRIBUTESOURCE;
    // Fills the list with the attributes that apply to the bullet or number text of the
    // paragraph at the position.
    virtual void FillGeneratedTextAttributes(int32_t position, AttributeBossList& out) = 0;

protected:
    ~IAttributeSource() = default;
};

// An attribute that can apply itself to an attribute object.
class IApplyAttribute : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IAPPLYATTRIBUTE;
    // Whether the attribute is set at all.
    virtual int16_t GetSwitch() const = 0;  // a 16-bit boolean
    // 1 for an attribute of the character (the others belong to the paragraph).
    virtual int32_t GetKind() const = 0;
    virtual void ApplyTo(ICompositionAttributes* composition, IVXUnknown* target) = 0;

protected:
    ~IApplyAttribute() = default;
};

// The switch of an attribute override that changes the font: whether the object it applies to
// keeps its font's value list (the design-axis values) for the new font. On by default.
class IKeepFontValues : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IKEEPFONTVALUES;
    virtual void Set(int16_t keep) = 0;  // a 16-bit boolean

protected:
    ~IKeepFontValues() = default;
};

// The character styles of a document.
class IStyleManager : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ISTYLEMANAGER;
    // Applies the character style to the attribute object.
    virtual void ApplyCharStyle(IVXUnknown* target, const VXCharStyleRecord& style, int32_t flags) = 0;
    // The style's own attributes (the caller deletes the list), or null for an unknown style.
    virtual AttributeBossList* NewStyleAttributes(const VXCharStyleRecord& style) = 0;

protected:
    ~IStyleManager() = default;
};
