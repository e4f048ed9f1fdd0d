/*
 * Implements a scripted story and a logging child context for driving compose code in tests.
 * Chunks added to the scanner are flattened into one code point array with parallel lists of chunk
 * ends and styles, and position lookups return styles or iterators over that array. The recording
 * context answers from preset fields and appends most calls to a log shared through a pointer, so
 * the log shows call order across children.
 */
#include "ContextFakes.h"

#include <algorithm>

namespace tqfake {

namespace {
std::string Number(double value) {
    // std::to_string writes six decimals, so 12.5 becomes "12.500000" and is cut to "12.5", while
    // 3 is cut to "3." and then loses its point.
    std::string s = std::to_string(value);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
}  // namespace

bool SettableStyle::Composition::HasFeature(uint32_t tag) {
    return std::find(features.begin(), features.end(), tag) != features.end();
}

// The copy is owned by this style's clones list, so the returned pointer is valid only while this
// style lives.
TE::IDrawingStyle* SettableStyle::Clone() {
    auto clone = std::make_unique<SettableStyle>();
    clone->pointSize = pointSize;
    clone->horizontalScale = horizontalScale;
    clone->verticalScale = verticalScale;
    clone->settableComposition = settableComposition;
    clone->settableWarichu = settableWarichu;
    clone->settableGrid = settableGrid;
    clone->settableVertical = settableVertical;
    clone->settableRuby = settableRuby;
    clone->settableInstance = settableInstance;
    clone->fontScript = fontScript;
    clones.push_back(std::move(clone));
    return clones.back().get();
}

TE::ITextIterator& StoryIterator::Increment() {
    if (fAt < fEnd) ++fAt;
    return *this;
}

// Stops at the start of the story, not at the position where the iterator began.
TE::ITextIterator& StoryIterator::Decrement() {
    if (fAt > 0) --fAt;
    return *this;
}

TE::ITextIterator& StoryIterator::Advance(uint32_t n) {
    fAt = std::min(fEnd, fAt + n);
    return *this;
}

void StoryIterator::AppendTo(TE::UTF16String& text, uint32_t n) {
    // Counts calls rather than characters, so a call that appends nothing still counts.
    if (fAppends) ++*fAppends;
    for (uint32_t i = 0; i < n && fAt < fEnd; ++i) text.AppendCodePoint(fText[fAt++]);
}

void StoryScanner::Add(std::u32string_view chunk, TE::IDrawingStyle* style) {
    for (char32_t c : chunk) text.push_back(static_cast<uint32_t>(c));
    // Ends are exclusive and cumulative: adding "ab" and then "cde" stores 2 and 5.
    chunkEnds.push_back(text.size());
    chunkStyles.push_back(style);
}

TE::IDrawingStyle* StoryScanner::StyleAt(int32_t position) const {
    for (std::size_t i = 0; i < chunkEnds.size(); ++i) {
        // The first end beyond the position wins, so with ends 2 and 5 position 2 falls in the
        // second chunk.
        if (position >= 0 && static_cast<std::size_t>(position) < chunkEnds[i]) return chunkStyles[i];
    }
    return nullptr;
}

// The count runs from the position to the chunk's end: with ends 2 and 5, position 3 gives 2.
// Outside the story the style is null, the count 0 and the iterator empty.
TE::ITextIterator* StoryScanner::GetTextChunk(int32_t position, TE::IDrawingStyle** style, int32_t* count) {
    ++chunkCalls;
    std::size_t end = text.size();
    TE::IDrawingStyle* found = nullptr;
    for (std::size_t i = 0; i < chunkEnds.size(); ++i) {
        if (position >= 0 && static_cast<std::size_t>(position) < chunkEnds[i]) {
            end = chunkEnds[i];
            found = chunkStyles[i];
            break;
        }
    }
    const std::size_t at = static_cast<std::size_t>(std::clamp<int64_t>(position, 0, static_cast<int64_t>(end)));
    if (style) *style = found;
    if (count) *count = found ? static_cast<int32_t>(end - at) : 0;
    // The iterator refers to the scanner's text and counter, and the scanner keeps it until its
    // own destruction.
    iterators.push_back(std::make_unique<StoryIterator>(text, at, found ? end : at, &appends));
    return iterators.back().get();
}

// Unlike a chunk iterator, this one runs across chunk ends to the end of the story.
TE::ITextIterator* StoryScanner::GetTextIterator(int32_t position) {
    const std::size_t at = static_cast<std::size_t>(std::clamp<int64_t>(position, 0, static_cast<int64_t>(text.size())));
    iterators.push_back(std::make_unique<StoryIterator>(text, at, text.size(), &appends));
    return iterators.back().get();
}

// Returns the preset charCount even when it exceeds maxChars; the limit is only logged.
uint32_t RecordingContext::Fill(LineRecord* lineRecord, uint32_t start, uint32_t*, int32_t maxChars, bool* stop,
                                uint32_t* leadingIgnorables) {
    fStart = start;
    fLog->push_back(fName + " Fill " + std::to_string(start) + " " + std::to_string(maxChars) +
                    (lineRecord ? " line" : " search"));
    if (leadingIgnorables) *leadingIgnorables = ignorables;
    // Only ever raises the flag, so a caller must clear it beforehand.
    if (stop && stopAfterFill) *stop = true;
    return charCount;
}

bool RecordingContext::NextBreak(BreakNode* node, RunMetrics*, double*, int32_t, CompositionPolicy*) {
    fLog->push_back(fName + " NextBreak");
    // The call is already logged here, so the final failing request also appears; node stays
    // untouched.
    if (breaks.empty()) return false;
    node->fOffset = breaks.front();
    breaks.erase(breaks.begin());
    return true;
}

bool RecordingContext::Advance(int32_t n) {
    fLog->push_back(fName + " Advance " + std::to_string(n));
    return true;
}

bool RecordingContext::FitLine(double width, int32_t alignment, double*, double*, uint32_t*) {
    fLog->push_back(fName + " FitLine " + Number(width) + " " + std::to_string(alignment));
    return fits;
}

void RecordingContext::Position(LineRecord*, double x) { fLog->push_back(fName + " Position " + Number(x)); }

void RecordingContext::ApplyMojikumi(uint32_t*, double*, double*) { fLog->push_back(fName + " ApplyMojikumi"); }

void RecordingContext::WriteToWax(double* origin, TE::IWaxBuilder*) {
    fLog->push_back(fName + " WriteToWax " + Number(origin[0]));
    // Moves the shared origin on for whatever is written next: from 10 with width 5, it logs 10
    // and leaves 15.
    origin[0] += width;
}

double RecordingContext::GetWidth(double* lineEndHang, double*) {
    if (lineEndHang) *lineEndHang = hang;
    return width;
}

bool RecordingContext::GetFirstCharInfo(uint16_t* mojikumiClass, uint32_t* codePoint, TextRun* runCopy, bool) {
    // An empty child leaves the outputs unwritten.
    if (charCount == 0) return false;
    if (mojikumiClass) *mojikumiClass = firstClass;
    if (codePoint) *codePoint = 0x3042;
    if (runCopy) *runCopy = firstRun;
    return true;
}

bool RecordingContext::MarkLineStart(bool force) {
    fLog->push_back(fName + " MarkLineStart" + (force ? " force" : ""));
    return force || visible;
}

bool RecordingContext::MarkLineEnd(bool force) {
    fLog->push_back(fName + " MarkLineEnd" + (force ? " force" : ""));
    return force || visible;
}

}  // namespace tqfake
