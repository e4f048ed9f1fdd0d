// The text-engine interfaces: every one is abstract, has no public (and no virtual) destructor,
// holds exactly the operations its adapter implements in their slot order, and can be
// implemented in full (the fakes of tests/support instantiate every interface).

#include "TEInterfaces.h"
#include "support/TEFakeWaxLine.h"
#include "support/TEFakes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Checks the text-engine interfaces at compile time and then at run time. Static assertions settle
// the traits of the types and the inheritance of the two helpers. SlotOf turns a pointer to a
// virtual member into its vtable index, and the first test compares the indexes with expected
// operation counts. The other two tests call the fakes through interface references, so each such
// call takes the virtual route a real caller would. The fold below is true only if every type in
// the pack passes all three conditions.
template <class... I>
constexpr bool AllAbstractWithoutPublicDestructor() {
    return ((std::is_abstract_v<I> && !std::has_virtual_destructor_v<I> &&
             !std::is_destructible_v<I>) && ...);
}

// Evaluated while compiling, so one interface that breaks a condition stops the build. The failure
// covers the list as a whole and doesn't say which type caused it. A new interface is checked only
// once it is added here.
static_assert(AllAbstractWithoutPublicDestructor<
              TE::IComposeHelperBase, TE::IRecomposeHelper, TE::IRebuildHelper,
              TE::ITextOptions, TE::IInlineGraphicHandler, TE::IFootnoteHandler,
              TE::ICalculatedTextUtils, TE::IComposeScanner, TE::ITextIterator, TE::IWaxLine,
              TE::IWaxBuilder, TE::IDrawingStyle, TE::IBNDrawingStyle, TE::ICompositionStyle,
              TE::IJustificationStyle, TE::IHyphenationStyle, TE::IDrawingStyleYV,
              TE::IGridRelatedStyle, TE::IVerticalRelatedStyle, TE::IWarichuStyle,
              TE::IKentenRubyStyle, TE::IMojikumiStyle, TE::IFont, TE::IFontInstance,
              TE::IFontMetricsTable, TE::IOutlineInfo, TE::ILanguage, TE::IMojikumiTable,
              TE::IKinsokuTable, TE::IHyphenationService, TE::IHyphenatedWord, TE::IPairKerning,
              TE::IEdgeAlignment>());

// This proves the inheritance alone. That the shared operations also keep the same slots in both
// helpers is tested at run time below.
static_assert(std::is_base_of_v<TE::IComposeHelperBase, TE::IRecomposeHelper> &&
              std::is_base_of_v<TE::IComposeHelperBase, TE::IRebuildHelper>);

// The vtable slot of a virtual member function, read from its member-function pointer as the
// Itanium C++ ABI lays it out on x86 (1 + byte offset in the vtable). -1 when the pointer does
// not have that form.
template <class M>
std::ptrdiff_t SlotOf(M member) {
    // The Itanium ABI stores a member-function pointer as two words, the function part and the
    // adjustment of this. A compiler with another size stops here and never reaches the copy.
    static_assert(sizeof(M) == 2 * sizeof(std::uintptr_t));
    std::uintptr_t words[2];
    // The bytes are copied because a member-function pointer can't be cast to an integer. Only the
    // first word is used afterwards.
    std::memcpy(words, &member, sizeof words);
    // The low bit marks a virtual function. Without it the result is -1, which becomes a count of
    // 0 in the table test and so matches no row.
    if ((words[0] & 1) == 0) return -1;
    // With 8-byte pointers a first word of 145 gives (145 - 1) / 8 = slot 18, the nineteenth
    // operation.
    return static_cast<std::ptrdiff_t>((words[0] - 1) / sizeof(void*));
}

struct SlotCase {
    const char* name;
    std::ptrdiff_t slotOfLast;  // slot of the interface's last operation
    // Counted from the start of the vtable, so inherited operations are included:
    // IRecomposeHelper's 47 are the 19 shared ones and 28 of its own.
    std::ptrdiff_t operations;  // operations the adapter implements
};

TEST(TEInterfaces, OperationCountsAndSharedHelperPrefix) {
#if !(defined(__x86_64__) || defined(__i386__))
    // The skip returns from the test when it runs, but the code below is still compiled, so it has
    // to build on other processors too.
    GTEST_SKIP() << "slot layout read only on x86";
#endif
    // Each row names an interface's last operation, and the "first own" rows name the first one
    // after the 19 shared ones, hence 20. An operation inserted earlier moves the named slot and
    // fails the row. After appending one, name the new last operation here and raise the count.
    const SlotCase cases[] = {
        {"IComposeHelperBase", SlotOf(&TE::IComposeHelperBase::IsStartOptionSet), 19},
        {"IRecomposeHelper first own", SlotOf(&TE::IRecomposeHelper::GetLineBands), 20},
        {"IRecomposeHelper", SlotOf(&TE::IRecomposeHelper::SetShaperId), 47},
        {"IRebuildHelper first own", SlotOf(&TE::IRebuildHelper::GetRebuildStart), 20},
        {"IRebuildHelper", SlotOf(&TE::IRebuildHelper::SetShaperId), 32},
        {"ITextOptions", SlotOf(&TE::ITextOptions::GetRealOption12), 13},
        {"IInlineGraphicHandler", SlotOf(&TE::IInlineGraphicHandler::GetGeometry), 3},
        {"IFootnoteHandler", SlotOf(&TE::IFootnoteHandler::GetSetting2), 3},
        {"ICalculatedTextUtils", SlotOf(&TE::ICalculatedTextUtils::NewCalculatedText), 3},
        {"IComposeScanner", SlotOf(&TE::IComposeScanner::CheckStartPosition), 9},
        {"ITextIterator", SlotOf(&TE::ITextIterator::AppendTo), 7},
        {"IWaxLine", SlotOf(&TE::IWaxLine::SetCarriedState), 61},
        {"IWaxBuilder", SlotOf(&TE::IWaxBuilder::Reserved), 29},
        {"IDrawingStyle", SlotOf(&TE::IDrawingStyle::SwitchToSymbolFont), 51},
        {"IBNDrawingStyle", SlotOf(&TE::IBNDrawingStyle::GetBNText), 5},
        {"ICompositionStyle", SlotOf(&TE::ICompositionStyle::GetNestedLineStyles), 30},
        {"IJustificationStyle", SlotOf(&TE::IJustificationStyle::GetKashidaWidth), 13},
        {"IHyphenationStyle", SlotOf(&TE::IHyphenationStyle::GetLanguage), 13},
        {"IDrawingStyleYV", SlotOf(&TE::IDrawingStyleYV::GetSpecialWidthValue), 5},
        {"IGridRelatedStyle", SlotOf(&TE::IGridRelatedStyle::UsesGridSpacing), 7},
        {"IVerticalRelatedStyle", SlotOf(&TE::IVerticalRelatedStyle::GetUprightOffsetB), 6},
        {"IWarichuStyle", SlotOf(&TE::IWarichuStyle::GetMinCharsAfterBreak), 7},
        {"IKentenRubyStyle", SlotOf(&TE::IKentenRubyStyle::HasNoKenten), 28},
        {"IMojikumiStyle", SlotOf(&TE::IMojikumiStyle::GetMojikumiSwitchB), 21},
        {"IFont", SlotOf(&TE::IFont::GetTsumeMetricTable), 26},
        {"IFontInstance", SlotOf(&TE::IFontInstance::PrefersDefaultLanguage), 9},
        {"IFontMetricsTable", SlotOf(&TE::IFontMetricsTable::GetVerticalSideBearings), 2},
        {"IOutlineInfo", SlotOf(&TE::IOutlineInfo::ClosePath), 6},
        {"ILanguage", SlotOf(&TE::ILanguage::GetLanguageString), 10},
        {"IMojikumiTable", SlotOf(&TE::IMojikumiTable::GetPunctuationTrim), 5},
        {"IKinsokuTable", SlotOf(&TE::IKinsokuTable::IsInseparable), 4},
        {"IHyphenationService", SlotOf(&TE::IHyphenationService::HyphenateAlternate), 3},
        {"IHyphenatedWord", SlotOf(&TE::IHyphenatedWord::GetStrings), 4},
        {"IPairKerning", SlotOf(&TE::IPairKerning::KernRun), 2},
        {"IEdgeAlignment", SlotOf(&TE::IEdgeAlignment::GetSide1Amount), 2},
    };
    // Slots count from 0, so the last slot plus one is the number of operations. A mismatch
    // doesn't end the loop, and the name tells which row failed.
    for (const SlotCase& c : cases) {
        EXPECT_EQ(c.slotOfLast + 1, c.operations) << c.name;
    }
    // The settings call the shared operations on either helper: same slots in both.
    EXPECT_EQ(SlotOf(&TE::IRecomposeHelper::GetPageSide), 15);
    // Slot 15 lies within the 19 shared operations, ahead of the slots where the two helpers
    // differ.
    EXPECT_EQ(SlotOf(&TE::IRebuildHelper::GetPageSide), 15);
}

// Calls through each interface reach the implementation (the fakes implement every operation;
// a missing or mistyped one would not compile with override).
TEST(TEInterfaces, FakesImplementEveryInterface) {
    tqfake::RecomposeHelper recompose;
    tqfake::RebuildHelper rebuild;
    // The array compiles only if both fakes convert to the shared base, and the loop then makes
    // the same calls on either helper.
    TE::IComposeHelperBase* helpers[] = {&recompose, &rebuild};
    for (TE::IComposeHelperBase* helper : helpers) {
        EXPECT_NE(helper->GetTextOptions(), nullptr);
        EXPECT_NE(helper->GetComposeScanner(), nullptr);
        EXPECT_NE(helper->GetHyphenationService(), nullptr);
    }
    TE::IRecomposeHelper& r = recompose;
    r.SetShaperId(7);
    EXPECT_EQ(r.GetShaperId(), 7u);
    TE::IRebuildHelper& b = rebuild;
    // The address is compared, so the helper has to hand out its own wax line and not another
    // object.
    EXPECT_EQ(b.GetWaxLine(), &rebuild.waxLine);
    TE::IWaxBuilder* builder = b.GetWaxBuilder(nullptr);
    builder->SetInDropCap(true);
    EXPECT_TRUE(builder->IsInDropCap());

    tqfake::DrawingStyle style;
    TE::IDrawingStyle& s = style;
    s.SetPointSize(9.0);
    EXPECT_EQ(s.GetPointSize(), 9.0);
    EXPECT_NE(s.GetHyphenationStyle()->GetLanguage(), nullptr);
    EXPECT_NE(s.GetFont()->GetTsumeMetricTable(), nullptr);
    EXPECT_EQ(s.GetCompositionStyle()->GetParagraphRuleMode(true), 2u);

    // Creating these objects is the test for the ones not called afterwards: a pure virtual
    // operation left without an implementation would make the type abstract and the declaration an
    // error. The casts to void below only keep the unused variables from raising warnings.
    tqfake::OutlineInfo outline;
    tqfake::MojikumiTable mojikumi;
    tqfake::KinsokuTable kinsoku;
    tqfake::HyphenatedWord word;
    tqfake::EdgeAlignment edge;
    tqfake::TextIterator iterator;
    TE::ITextIterator& it = iterator;
    // Increment has to return the iterator it was called on, so the addresses are compared.
    EXPECT_EQ(&it.Increment(), &it);
    TE::IMojikumiTable& m = mojikumi;
    EXPECT_EQ(m.GetCharClass(0x3042, false, &kinsoku, 0, nullptr, nullptr), 36u);
    (void)outline;
    (void)word;
    (void)edge;
}

// The memory wax line answers back what was written, per segment, and logs the calls in order.
TEST(TEInterfaces, MemoryWaxLineKeepsWhatIsWritten) {
    // The values go in and out through the interface, while the call log is read from the concrete
    // object.
    tqfake::MemoryWaxLine memory;
    TE::IWaxLine& line = memory;
    line.SetSegmentCount(2);
    // The segment setters take the value first and the segment index second, whereas SetGridOffset
    // takes the mode before the offset.
    line.SetSegmentLeft(10.0, 1);
    line.SetSegmentWidth(90.0, 1);
    line.SetGridOffset(3, 1.5);
    EXPECT_EQ(line.GetSegmentCount(), 2);
    EXPECT_EQ(line.GetSegmentLeft(1), 10.0);
    // Segment 0 was never given a width, so 0.0 shows that the 90.0 went to segment 1 alone.
    EXPECT_EQ(line.GetSegmentWidth(0), 0.0);
    EXPECT_EQ(line.GetGridOffsetMode(), 3u);
    EXPECT_EQ(line.GetGridOffset(), 1.5);
    // Reads are logged as well as writes, and each expectation above evaluates its getter once. A
    // call added above therefore needs its name here, in the same place in the order.
    const std::vector<std::string> expected = {
        "SetSegmentCount", "SetSegmentLeft", "SetSegmentWidth", "SetGridOffset",
        "GetSegmentCount", "GetSegmentLeft", "GetSegmentWidth", "GetGridOffsetMode",
        "GetGridOffset"};
    EXPECT_EQ(memory.calls, expected);
}

}  // namespace
