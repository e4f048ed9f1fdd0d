// The host's attribute objects: duplication, comparison, combination of paragraph and character
// attributes, and the values they answer without a font.

#include "attributes/AttributeSet.h"

#include "InterfacePtr.h"

#include <gtest/gtest.h>

namespace {

using host::attributes::AttributeSet;
using host::attributes::TextAttributes;

TEST(AttributeSet, DuplicatesGoTheirOwnWay) {
    TextAttributes v;
    v.pointSize = 9.0;
    InterfacePtr<IDrawingStyleAttributes> a(AttributeSet::Create(v));
    InterfacePtr<IDrawingStyleAttributes> b(
        static_cast<IDrawingStyleAttributes*>(AttributeBossUtilities::AttrDuplicate(a.get(), IID_IDRAWINGSTYLEATTRIBUTES)));
    ASSERT_TRUE(b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(AttributeBossUtilities::SingleInterfaceEqual(a.get(), b.get(), IID_ICOMPOSITIONATTRIBUTES));
    b->SetPointSize(20.0);
    EXPECT_DOUBLE_EQ(a->GetPointSize().Value(), 9.0);
    EXPECT_FALSE(AttributeBossUtilities::SingleInterfaceEqual(a.get(), b.get(), IID_ICOMPOSITIONATTRIBUTES));
    // Kenten and ruby compare their own values only.
    EXPECT_TRUE(AttributeBossUtilities::SingleInterfaceEqual(a.get(), b.get(), IID_IRUBYATTRIBUTES));
    EXPECT_EQ(AttributeBossUtilities::AttrDuplicate(nullptr, IID_IDRAWINGSTYLEATTRIBUTES), nullptr);
    // The boss of an attribute object is the object itself.
    InterfacePtr<IVXUnknown> boss(a.get(), IID_IBOSS);
    EXPECT_TRUE(boss);
}

TEST(AttributeSet, ParagraphAndCharacterAttributesCombine) {
    TextAttributes paragraph;
    paragraph.leftIndent = 18.0;
    paragraph.afterFirst = 4;
    paragraph.pointSize = 30.0;  // a character-level value: not taken from the paragraph
    TextAttributes character;
    character.pointSize = 8.0;
    character.language = "German: 2006 Reform";
    InterfacePtr<IDrawingStyleAttributes> p(AttributeSet::Create(paragraph));
    InterfacePtr<IDrawingStyleAttributes> c(AttributeSet::Create(character));
    InterfacePtr<IDrawingStyleAttributes> run(AttributeSet::CreateForRun(p.get(), c.get()));
    ASSERT_TRUE(run);
    const TextAttributes& v = AttributeSet::From(run.get())->Values();
    EXPECT_DOUBLE_EQ(v.leftIndent, 18.0);
    EXPECT_EQ(v.afterFirst, 4);
    EXPECT_DOUBLE_EQ(v.pointSize, 8.0);
    EXPECT_EQ(v.language, "German: 2006 Reform");
    EXPECT_EQ(AttributeSet::CreateForRun(p.get(), nullptr), nullptr);
}

TEST(AttributeSet, TabStopsAfterAPosition) {
    TabStopTable table;
    TabStop stop;
    stop.SetPosition(50.0);
    table.Insert(stop);
    stop.SetPosition(20.0);
    table.Insert(stop);
    EXPECT_DOUBLE_EQ(table.At(0).GetPosition().Value(), 20.0);
    EXPECT_DOUBLE_EQ(table.GetTabStopAfter(20.0).GetPosition().Value(), 50.0);
    // Past the last stop: the next multiple of the default interval, flagged default.
    const TabStop after = table.GetTabStopAfter(50.0);
    EXPECT_DOUBLE_EQ(after.GetPosition().Value(), 72.0);
    EXPECT_NE(after.IsDefault(), 0);
    table.SetDefaultTabInterval(0.0);
    EXPECT_DOUBLE_EQ(table.GetTabStopAfter(100.0).GetPosition().Value(), 108.0);
}

}  // namespace
