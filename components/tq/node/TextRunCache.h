#pragma once
// The compose contexts' view of the story: characters after the character filters, and text runs
// built from the host's style chunks after the style filters.
//
// The cache keeps the runs of the last three host chunks (A the earliest, C the latest), so that a
// leaf, its neighbours and the break search look one chunk back or forward without asking the
// host again; the chunk farthest from a new position is recycled. It can be limited to a range
// of positions. For the Japanese composer every new run is post-processed: jidori, ruby, warichu
// and tate-chu-yoko flags, automatic tate-chu-yoko, orientation in vertical text and synthetic
// width features.
//
// One cache is embedded in each root. Contexts push filters for the length of a fill; the pusher
// owns and pops them. Cached runs may depend on the filters, so every push and pop resets the
// cached chunks.

#include "TEForward.h"
#include "node/TextRun.h"

#include <cstdint>
#include <memory>
#include <vector>

class TQ_Globals;

// Replaces the drawing style of the runs the cache builds.
class ComposeStyleFilter {
public:
    virtual ~ComposeStyleFilter() = default;
    // The style to use instead; a filter that makes a new style owns it (or makes it a clone owned
    // by the style it came from).
    virtual TE::IDrawingStyle* FilterStyle(TE::IDrawingStyle* style) = 0;
    // May change the new run's flags.
    virtual void FilterRunFlags(TextRun* run) = 0;
};

// Replaces the characters the cache hands out.
class TextcharFilter {
public:
    virtual ~TextcharFilter() = default;
    // The code point to use at the position.
    virtual uint32_t FilterChar(uint32_t position, uint32_t codePoint) = 0;
};

class TextRunCache {
public:
    // No range limit.
    static constexpr uint32_t kNoLimit = 0xFFFFFFFF;
    // No chunk (a chunk start).
    static constexpr int64_t kNoChunk = -1;

    explicit TextRunCache(TQ_Globals* settings);
    TextRunCache(const TextRunCache&) = delete;
    TextRunCache& operator=(const TextRunCache&) = delete;
    ~TextRunCache();

    // Binds the cache to the request of `settings` and a stretch; the range limits stay.
    void Init(TQ_Globals* settings, uint32_t start, uint32_t limit, uint32_t textEnd);
    // Empties the chunk arrays, keeping the binding, the filters and the limits.
    void Reset();
    // Reset, and forgets the scanner.
    void Clear();

    void PushStyleFilter(ComposeStyleFilter* filter);
    void PushCharFilter(TextcharFilter* filter);
    ComposeStyleFilter* PopStyleFilter();
    TextcharFilter* PopCharFilter();
    const std::vector<ComposeStyleFilter*>& StyleFilters() const { return fStyleFilters; }
    const std::vector<TextcharFilter*>& CharFilters() const { return fCharFilters; }

    // Range limits (kNoLimit: none): characters below the lower or at and above the upper limit
    // read as 0.
    void SetLimits(uint32_t lowerLimit, uint32_t upperLimit) {
        fLowerLimit = lowerLimit;
        fUpperLimit = upperLimit;
    }
    void RemoveLimits() { SetLimits(kNoLimit, kNoLimit); }
    uint32_t LowerLimit() const { return fLowerLimit; }
    uint32_t UpperLimit() const { return fUpperLimit; }

    // The code point at the position through the character filters; 0 at the end of the text,
    // without a scanner, or outside the limits unless `ignoreLimits`.
    uint32_t CharAt(uint32_t position, bool ignoreLimits);
    // The first position in [from, end) whose character (as CharAt answers it, limits ignored) is
    // `target`; `end` when none is. One iterator walks the stretch: asking for each position
    // anew costs a host chunk per character, and a long run made that quadratic.
    uint32_t FindChar(uint32_t from, uint32_t end, uint32_t target);
    // The run holding the position; *offsetInRun (when given) receives the position's offset in
    // it. Where there is no text the answer is a run with a null style and no characters, and the
    // offset is 0. The run lives in the cache: the next call that reads the cache may move it.
    TextRun* RunAt(uint32_t position, uint32_t* offsetInRun);
    // The character before the position (at it when `inclusive`); with `skipIgnorables` ignorable
    // characters are passed over and counted in *skipped. 0 when there is none.
    uint32_t PrevVisibleChar(uint32_t position, bool inclusive, bool skipIgnorables, uint32_t* skipped,
                             bool ignoreLimits);
    // The mirror, forwards.
    uint32_t NextVisibleChar(uint32_t position, bool inclusive, bool skipIgnorables, uint32_t* skipped,
                             bool ignoreLimits);
    // Appends up to `count` characters of the chunk at the position to a leaf's text and their
    // runs to its run array; answers the characters appended (0 where there is no text).
    int32_t FetchText(uint32_t position, TE::UTF16String* text, std::vector<TextRun>* runs, int32_t count);
    uint32_t ApplyCharFilters(uint32_t position, uint32_t codePoint);

    TQ_Globals* Settings() const { return fSettings; }
    TE::IComposeScanner* Scanner() const { return fScanner; }
    // One past the last character of the request's text.
    uint32_t TextEnd() const { return fTextEnd; }
    uint32_t Limit() const { return fLimit; }

    // Internal steps, exposed for the contexts' tests.
    void BuildRunAt(uint32_t position);
    void SelectChunkArray(uint32_t position);
    void PostProcessRun(std::vector<TextRun>& runs, int32_t index, uint32_t position, int32_t count);
    int32_t SplitTateChuYokoAtTabs(std::vector<TextRun>& runs, int32_t index, uint32_t position, int32_t count);
    bool AutoTateChuYoko(std::vector<TextRun>& runs, int32_t index, uint32_t position, int32_t count);
    void SetVerticalOrientation(std::vector<TextRun>& runs, int32_t index, uint32_t position, int32_t count);
    void ApplyWidthFeatures(std::vector<TextRun>& runs, int32_t index, uint32_t position, int32_t count);

private:
    using Chunk = std::vector<TextRun>;

    // Whether chunk (start, count) holds the position.
    static bool Holds(int64_t start, int32_t count, uint32_t position) {
        return start != kNoChunk && start <= position && position < start + count;
    }
    void MakeCurrent(Chunk* chunk, int64_t* start, int32_t* count);

    std::vector<ComposeStyleFilter*> fStyleFilters;  // push order; not owned
    std::vector<TextcharFilter*> fCharFilters;       // push order; not owned
    Chunk* fCurrent = nullptr;                       // one of the three below
    std::unique_ptr<Chunk> fChunkA;                  // the earliest
    std::unique_ptr<Chunk> fChunkB;
    std::unique_ptr<Chunk> fChunkC;                  // the latest; exists after Reset
    TE::IComposeScanner* fScanner = nullptr;         // the request's; not owned
    TQ_Globals* fSettings;                           // not owned
    TE::ITextIterator* fIterator = nullptr;          // the last one the scanner handed out
    int64_t fCurrentStart = kNoChunk;                // first positions of the chunks (kNoChunk: none)
    int64_t fChunkAStart = kNoChunk;
    int64_t fChunkBStart = kNoChunk;
    int64_t fChunkCStart = kNoChunk;
    uint32_t fTextEnd = 0;                           // one past the request's last character
    uint32_t fLimit = 0;                             // the text's last character is fetched specially after it
    uint32_t fLowerLimit = kNoLimit;
    uint32_t fUpperLimit = kNoLimit;
    int32_t fCurrentCount = 0;                       // characters of each chunk
    int32_t fChunkACount = 0;
    int32_t fChunkBCount = 0;
    int32_t fChunkCCount = 0;
    uint8_t fJapanese = 0;                           // composer kind 1
    uint8_t fVertical = 0;                           // the text is vertical
    TextRun fNoText;                                 // the answer of RunAt where there is no text
};
