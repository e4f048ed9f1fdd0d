#pragma once
// The tree of compose contexts that turns one paragraph's text into break candidates and lines.
//
// A context covers a stretch of the paragraph that starts at its start position; its children
// cover consecutive stretches of that stretch, left to right, and it owns them. ComposeContext
// fixes the one interface through which the engine, the root and every context talk to their
// children, and supplies the composite behaviour: an operation a class does not override is
// answered by forwarding it to the children (in text order, from the back, or to the first or
// last child). Leaves that hold text answer GetText, GetTextRuns and GetGlyphLayout.
//
// Order of work on a line: Fill (creating children), MarkLineStart / MarkLineEnd, ApplyMojikumi
// (Japanese composer), Position, FitLine, WriteToWax. The break search fills with a null line
// record and then asks NextBreak and Advance.

#include "TEForward.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class AkiInformation;
class CompositionPolicy;
class Context_Root;
class LineRecord;
class TextAdorner;
class TQ_GlyphLayout;
class TQ_Globals;
struct BreakNode;
struct RunMetrics;
struct TextRun;

// The line-flags word, passed by pointer through filling and fitting.
namespace LineFlags {
inline constexpr uint32_t kSegmentIndexMask = 0x3F;     // bits 0-5: the segment being composed
inline constexpr uint32_t kSegmentCountShift = 6;       // bits 6-11: segments holding characters
inline constexpr uint32_t kSegmentCountMask = 0x3F << kSegmentCountShift;
inline constexpr uint32_t kFitGradeShift = 12;          // bits 12-14: the worst fit grade, 0 to 4
inline constexpr uint32_t kFitGradeMask = 0x7 << kFitGradeShift;
inline constexpr uint32_t kFirstLine = 0x8000;          // the paragraph's first line
inline constexpr uint32_t kLastLine = 0x10000;          // the line ends the paragraph
inline constexpr uint32_t kRebuildHyphenation = 0x20000;  // the wax line's hyphenation mark
inline constexpr uint32_t kDropCapFill = 0x40000;       // a drop cap is filling its children

constexpr uint32_t SegmentIndex(uint32_t flags) { return flags & kSegmentIndexMask; }
constexpr uint32_t SegmentCount(uint32_t flags) { return (flags & kSegmentCountMask) >> kSegmentCountShift; }
constexpr uint32_t FitGrade(uint32_t flags) { return (flags & kFitGradeMask) >> kFitGradeShift; }
// The segment being composed is the last of its line that holds characters.
constexpr bool IsLastSegment(uint32_t flags) { return SegmentIndex(flags) + 1 >= SegmentCount(flags); }
// Raises the stored fit grade to `grade` (grades only grow over a line).
inline void RaiseFitGrade(uint32_t* flags, uint32_t grade) {
    if (grade > FitGrade(*flags)) *flags = (*flags & ~kFitGradeMask) | ((grade & 0x7) << kFitGradeShift);
}
}  // namespace LineFlags

// Alignment values inside the contexts.
namespace LineAlignment {
inline constexpr int32_t kStart = 0;
inline constexpr int32_t kCentre = 1;
inline constexpr int32_t kEnd = 2;
inline constexpr int32_t kJustify = 3;
}  // namespace LineAlignment

class ComposeContext {
public:
    // Below this two widths are one (1/2048 pt).
    static constexpr double kWidthTolerance = 0.000488;

    ComposeContext(ComposeContext* parent, uint32_t start);
    ComposeContext(const ComposeContext&) = delete;
    ComposeContext& operator=(const ComposeContext&) = delete;
    // Deletes every child in order.
    virtual ~ComposeContext();

    // Takes characters from `start`, creating and filling children one after the other; answers
    // the characters taken. A null line record (the break search) makes exactly one child per
    // call. With `leadingIgnorables`, counts the leading children that hold only ignorable
    // characters.
    virtual uint32_t Fill(LineRecord* lineRecord, uint32_t start, uint32_t* lineFlags, int32_t maxChars, bool* stop,
                          uint32_t* leadingIgnorables);
    virtual void ApplyMojikumi(uint32_t* lineFlags, double* maxOriginX, double* maxOriginY);
    // Places each child at x plus the widths of the children before it.
    virtual void Position(LineRecord* lineRecord, double x);
    // Whether the next n characters end where a kept break lies (n = 0: always; n < 0: never).
    virtual bool Advance(int32_t n);
    // The next break candidate, relative to the previous one.
    virtual bool NextBreak(BreakNode* node, RunMetrics* lineMetrics, double* runMaximum, int32_t maxChars,
                           CompositionPolicy* policy) = 0;
    // Fits the context into `width` by the alignment (LineAlignment); false when it does not fit.
    virtual bool FitLine(double width, int32_t alignment, double* scale, double* startShift, uint32_t* lineFlags);
    // origin: the pen position, x then y; each leaf starts at origin[0] and leaves there the pen x
    // after its text.
    virtual void WriteToWax(double* origin, TE::IWaxBuilder* builder);
    // runIndex < 0 is a negated character index.
    virtual void AttachAdorner(TextAdorner* adorner, int32_t runIndex);
    virtual void AdornWaxRun(TE::IWaxRun* waxRun);
    virtual uint32_t GetCharCount();
    virtual uint32_t GetStartIndex();
    virtual bool GetFirstCharInfo(uint16_t* mojikumiClass, uint32_t* codePoint, TextRun* runCopy,
                                  bool skipIgnorables);
    virtual bool GetLastCharInfo(uint16_t* mojikumiClass, uint32_t* codePoint, TextRun* runCopy,
                                 bool skipIgnorables);
    virtual TQ_GlyphLayout* GetGlyphLayout();
    virtual TE::UTF16String* GetText();
    virtual std::vector<TextRun>* GetTextRuns();
    // Each child receives the same two pointers.
    virtual double GetWidth(double* lineEndHang, double* lineEndHangLimit);
    // The trail after the last visible character, the tail adjustment, the trailing count, the
    // letter-spacing amount and the hang (all but trail may be null); forwarded to the last child.
    virtual void GetLineEndAdjustment(double* trail, double* tailAdjust, int32_t* trailingCount,
                                      double* letterAmount, double* hang);
    virtual bool IsInDropcap();
    // The child for the text at `position`, or null (only classes that make children supply it).
    virtual ComposeContext* CreateChildContext(uint32_t position);
    virtual void CollectJustification(int32_t alignment, uint32_t* lineFlags, AkiInformation* table);
    virtual bool MarkLineStart(bool force);
    virtual bool MarkLineEnd(bool force);
    // origins: an x and a y per character; each child gets its slice.
    virtual void SetCharOrigins(const double* origins);

    // Through first children to a context without children (this one when it has none).
    ComposeContext* FirstLeaf();
    // Through last children.
    ComposeContext* LastLeaf();
    // The class of the last visible character of the nearest leaf before this context, and of
    // the first one of the nearest leaf after it; the line edge's (22) when no leaf has one.
    uint16_t ClassOfLeafBefore();
    uint16_t ClassOfLeafAfter();
    // Whether this context or a later sibling holds U+0007, U+0008 or U+0009; *endsWithTab is
    // set when the character found ends the parent's last text.
    bool IsFollowedByTab(bool* endsWithTab);
    // The line-start aki of the paragraph's first character (0.0 at any other position).
    double GetParagraphStartAki(uint32_t position);
    // The x distance from the end of this context to the first occurrence of the code point in
    // the later siblings; *found tells whether one holds it.
    double DistanceToChar(uint32_t codePoint, bool* found);

    // How much of a hangable amount at the line end the line uses (Japanese line fitting).
    static double LimitJustifySpace(const TQ_Globals* settings, double hang, double natural, double width,
                                    int32_t alignment, const uint32_t* lineFlags, double lastAfterAki);

    // The children, in text order.
    size_t ChildCount() const { return fChildren.size(); }
    ComposeContext* Child(size_t i) const { return fChildren[i]; }
    ComposeContext* FirstChild() const { return fChildren.empty() ? nullptr : fChildren.front(); }
    ComposeContext* LastChild() const { return fChildren.empty() ? nullptr : fChildren.back(); }
    // Takes ownership of `child` and puts it after the others.
    void AppendChild(ComposeContext* child);
    // Deletes every child.
    void DeleteChildren();

    ComposeContext* Parent() const { return fParent; }
    Context_Root* Root() const { return fRoot; }
    // The paragraph settings, through the root.
    TQ_Globals* Settings() const;

protected:
    std::vector<ComposeContext*> fChildren;  // owned, in text order
    ComposeContext* fParent;                 // null for the root
    Context_Root* fRoot;                     // from the parent; the root points to itself
    uint32_t fStart;                         // first character position; Fill sets it again
    uint8_t fFirstOnLine = 0;                // holds the line's first visible character
    uint8_t fLastOnLine = 0;                 // holds the line's last visible character
    uint8_t fStartEdge = 0;                  // line-start edge treatment applies (with fFirstOnLine)
    uint8_t fEndEdge = 0;                    // line-end edge treatment applies (with fLastOnLine)

public:
    bool FirstOnLine() const { return fFirstOnLine != 0; }
    bool LastOnLine() const { return fLastOnLine != 0; }
    bool StartEdge() const { return fStartEdge != 0; }
    bool EndEdge() const { return fEndEdge != 0; }
};

// Walks the leaves of a tree that hold characters, in text order.
class ContextLeafIterator {
public:
    enum Mode : int { kSelf = 0, kFirstLeaf = 1, kLastLeaf = 2 };

    ContextLeafIterator(ComposeContext* context, Mode mode);

    ComposeContext* operator*() const { return fContext; }
    ComposeContext* Get() const { return fContext; }
    explicit operator bool() const { return fContext != nullptr; }
    // To the next leaf holding at least one character; null after the last.
    ContextLeafIterator& operator++();
    // To the previous such leaf; null before the first.
    ContextLeafIterator& operator--();

private:
    ComposeContext* fContext;  // null: past either end
};
