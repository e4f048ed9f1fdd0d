#pragma once
// Fakes for driving the compose contexts without the host: a story of styled chunks behind a
// compose scanner, a request that hands it out, a drawing style whose Japanese and composition
// answers a test sets, and a child context that records what its parent asks of it.

#include "TEFakes.h"
#include "TEUTF16String.h"
#include "composer/BreakNode.h"
#include "composer/RunMetrics.h"
#include "node/ComposeContext.h"
#include "node/TextRun.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tqfake {

// A drawing style with settable drop cap, no-break, warichu, jidori, tate-chu-yoko and ruby
// answers. Clones are owned by the style they came from.
class SettableStyle : public DrawingStyle {
public:
    // Clones are deleted through this class.
    virtual ~SettableStyle() = default;
    struct Composition : CompositionStyle {
        uint32_t GetDropCap(int32_t* characters, int32_t* lines) override {
            if (characters) *characters = dropCapCharacters;
            if (lines) *lines = dropCapLines;
            return 0;
        }
        bool IsNoBreak() override { return noBreak; }
        bool HasFeature(uint32_t tag) override;
        int32_t dropCapCharacters = 0;
        int32_t dropCapLines = 0;
        bool noBreak = false;
        std::vector<uint32_t> features;
    };
    struct Warichu : WarichuStyle {
        bool IsWarichu() override { return warichu; }
        int32_t GetWarichuValue(bool value) override {
            warichu = value;
            return 0;
        }
        bool warichu = false;
    };
    struct Grid : GridRelatedStyle {
        int16_t GetJidori() override { return jidori; }
        int16_t jidori = 0;
    };
    struct Vertical : VerticalRelatedStyle {
        bool SkipsGridSpacing() override { return tateChuYoko; }
        bool IsUprightRun() override { return uprightRoman; }
        bool tateChuYoko = false;
        bool uprightRoman = false;
    };
    struct Ruby : KentenRubyStyle {
        bool HasRuby() override { return ruby; }
        bool GetRubySwitch() override { return rubySwitch; }
        bool ruby = false;
        bool rubySwitch = false;
    };

    TE::ICompositionStyle* GetCompositionStyle() override { return noComposition ? nullptr : &settableComposition; }
    TE::IWarichuStyle* GetWarichuStyle() override { return noWarichu ? nullptr : &settableWarichu; }
    TE::IGridRelatedStyle* GetGridRelatedStyle() override { return &settableGrid; }
    TE::IVerticalRelatedStyle* GetVerticalRelatedStyle() override { return &settableVertical; }
    TE::IKentenRubyStyle* GetKentenRubyStyle() override { return &settableRuby; }
    TE::IFontInstance* GetFontInstance(bool) override { return &settableInstance; }
    int32_t GetFontScript() override { return fontScript; }
    TE::IDrawingStyle* Clone() override;

    // A font instance whose glyphs all advance by `advance`.
    struct Instance : FontInstance {
        double GetGlyphWidth(uint32_t) override { return advance; }
        double advance = 0.0;
    };

    Composition settableComposition;
    Instance settableInstance;
    Warichu settableWarichu;
    Grid settableGrid;
    Vertical settableVertical;
    Ruby settableRuby;
    bool noComposition = false;
    bool noWarichu = false;
    int32_t fontScript = 0;
    std::vector<std::unique_ptr<SettableStyle>> clones;
};

// An iterator over a stretch of a story's code points that can append them as UTF-16.
class StoryIterator final : public TextIterator {
public:
    StoryIterator(const std::vector<uint32_t>& text, std::size_t at, std::size_t end, int* appends)
        : fText(text), fAt(at), fEnd(end), fAppends(appends) {}
    bool AtEnd() override { return fAt >= fEnd; }
    bool IsEmpty() override { return fAt >= fEnd; }
    uint32_t Current() override { return fAt < fEnd ? fText[fAt] : 0; }
    TE::ITextIterator& Increment() override;
    TE::ITextIterator& Decrement() override;
    TE::ITextIterator& Advance(uint32_t n) override;
    void AppendTo(TE::UTF16String& text, uint32_t n) override;

private:
    const std::vector<uint32_t>& fText;
    std::size_t fAt;
    std::size_t fEnd;
    int* fAppends;
};

// A story of chunks, each in one style, behind the scanner interface. Iterators and styles live
// as long as the scanner, as the host keeps them for the request.
class StoryScanner : public ComposeScanner {
public:
    // Appends a chunk of text (UTF-32) in a style.
    void Add(std::u32string_view text, TE::IDrawingStyle* style);

    TE::IDrawingStyle* GetDrawingStyle(int32_t position, int32_t, int32_t) override { return StyleAt(position); }
    TE::IDrawingStyle* GetRunDrawingStyle(int32_t position, int32_t) override { return StyleAt(position); }
    TE::ITextIterator* GetTextChunk(int32_t position, TE::IDrawingStyle** style, int32_t* count) override;
    TE::ITextIterator* GetTextIterator(int32_t position) override;

    TE::IDrawingStyle* StyleAt(int32_t position) const;

    std::vector<uint32_t> text;
    std::vector<std::size_t> chunkEnds;
    std::vector<TE::IDrawingStyle*> chunkStyles;
    int chunkCalls = 0;  // GetTextChunk calls
    int appends = 0;     // bulk appends of the iterators
    std::deque<std::unique_ptr<StoryIterator>> iterators;
};

// A recompose request whose scanner is a story.
class StoryRequest : public RecomposeHelper {
public:
    TE::IComposeScanner* GetComposeScanner() override { return &story; }
    int32_t GetTextLength() override { return static_cast<int32_t>(story.text.size()); }
    uint32_t GetPageSide(uint32_t) override { return pageSide; }

    StoryScanner story;
    uint32_t pageSide = 0;
};

// A wax line that records the justification grades it is given.
class GradeWaxLine : public WaxLine {
public:
    void SetJustificationGrade(int32_t grade) override { grades.push_back(grade); }
    std::vector<int32_t> grades;
};

// A child context with fixed answers that logs what its parent asks of it.
class RecordingContext : public ComposeContext {
public:
    RecordingContext(ComposeContext* parent, std::vector<std::string>* log, std::string name)
        : ComposeContext(parent, 0), fLog(log), fName(std::move(name)) {}

    uint32_t Fill(LineRecord* lineRecord, uint32_t start, uint32_t* lineFlags, int32_t maxChars, bool* stop,
                  uint32_t* leadingIgnorables) override;
    bool NextBreak(BreakNode* node, RunMetrics*, double*, int32_t maxChars, CompositionPolicy*) override;
    bool Advance(int32_t n) override;
    bool FitLine(double width, int32_t alignment, double* scale, double* startShift, uint32_t* lineFlags) override;
    void Position(LineRecord*, double x) override;
    void ApplyMojikumi(uint32_t*, double*, double*) override;
    void WriteToWax(double* origin, TE::IWaxBuilder*) override;
    uint32_t GetCharCount() override { return charCount; }
    double GetWidth(double* hang, double* hangLimit) override;
    TE::UTF16String* GetText() override { return hasText ? &text : nullptr; }
    bool MarkLineStart(bool force) override;
    bool MarkLineEnd(bool force) override;
    void SetCharOrigins(const double* origins) override { receivedOrigins = origins; }
    void CollectJustification(int32_t, uint32_t*, AkiInformation*) override { fLog->push_back(fName + " Collect"); }
    // With characters: the first character's class and run are firstClass and firstRun.
    bool GetFirstCharInfo(uint16_t* mojikumiClass, uint32_t* codePoint, TextRun* runCopy, bool) override;

    std::vector<std::string>* fLog;
    std::string fName;
    uint32_t charCount = 0;       // what Fill takes and GetCharCount answers
    uint32_t ignorables = 0;      // leading ignorable characters Fill reports
    double width = 0.0;
    double hang = 0.0;            // written to a given line-end hang
    bool fits = true;
    bool visible = true;          // MarkLineStart / MarkLineEnd answer true without force
    bool stopAfterFill = false;
    std::vector<int16_t> breaks;  // NextBreak hands these offsets out in order
    bool hasText = false;
    TE::UTF16String text;
    const double* receivedOrigins = nullptr;
    uint16_t firstClass = 0;
    TextRun firstRun;
};

// A context whose children are prepared recording contexts, handed out in order by its
// CreateChildContext (null once none is left); with logCreates each request is logged.
template <class Base>
class QueuedChildren : public Base {
public:
    using Base::Base;
    ~QueuedChildren() override {
        for (ComposeContext* c : pending) delete c;
    }
    ComposeContext* CreateChildContext(uint32_t position) override {
        if (logCreates) log.push_back("Create " + std::to_string(position));
        if (pending.empty()) return nullptr;
        ComposeContext* child = pending.front();
        pending.pop_front();
        return child;
    }
    RecordingContext* Prepare(const std::string& name, uint32_t chars, double width = 0.0) {
        auto* child = new RecordingContext(this, &log, name);
        child->charCount = chars;
        child->width = width;
        pending.push_back(child);
        return child;
    }

    std::deque<ComposeContext*> pending;
    std::vector<std::string> log;
    bool logCreates = true;
};

}  // namespace tqfake
