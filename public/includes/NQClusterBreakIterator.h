#pragma once
// The host text services' cluster iterator: finds the grapheme cluster (the unit a reader sees
// as one character) that holds a character. UCDBClusterBreakIterator pulls its characters
// through the virtual FetchChar, so a client can present any text; ClusterBreakIterator reads
// a UTF-16 buffer.

#include "VXAssert.h"

#include <cstdint>
#include <memory>
#include <vector>

// One character handed to FetchChar. The client fills codePoint and clusterClass for index.
struct NQClusterChar {
    int32_t index = 0;           // offset 0: the character's index; negative before the text
    uint32_t codePoint = 0;      // offset 4
    uint16_t breakProperty = 0;  // offset 8: written by GetCharProperties (NQClusterBreakProperty)
    uint16_t clusterClass = 0;   // offset 10: an NQClusterClass
};

// What a client says of a character.
enum NQClusterClass : uint16_t {
    kNQCluster_Ordinary = 0,   // the host's character data decides
    kNQCluster_TextStart = 12, // an index before the first character (or past the last)
    kNQCluster_HardBreak = 13, // a cluster of its own, breaking on both sides
    kNQCluster_Joiner = 14,    // joins the cluster before it
};

// The grapheme cluster break property values the rules work on (Unicode Standard Annex 29).
enum NQClusterBreakProperty : uint16_t {
    kNQGCB_Other = 0,
    kNQGCB_Control,
    kNQGCB_CR,
    kNQGCB_LF,
    kNQGCB_Extend,
    kNQGCB_ZWJ,
    kNQGCB_RegionalIndicator,
    kNQGCB_Prepend,
    kNQGCB_SpacingMark,
    kNQGCB_L,
    kNQGCB_V,
    kNQGCB_T,
    kNQGCB_LV,
    kNQGCB_LVT,
    kNQGCB_ExtendedPictographic,
    kNQGCB_TextStart,
};

// Mode bits of the iterator; 7 (all of them) gives the extended grapheme clusters. A mode without
// a bit splits again what that bit's rules join.
enum NQClusterMode : int32_t {
    kNQClusterMode_Marks = 1,      // combining marks and joiners stay with their base
    kNQClusterMode_Extended = 2,   // spacing marks and prepended characters too
    kNQClusterMode_Sequences = 4,  // Hangul syllables, emoji sequences, flag pairs
    kNQClusterMode_All = 7,
};

class VX_EXPORT UCDBClusterBreakIterator {
public:
    explicit UCDBClusterBreakIterator(int32_t mode);
    virtual ~UCDBClusterBreakIterator();

    // The cluster that holds character `index`: *first is its first index, *end the index after
    // its last. False (nothing written) for a negative index, a null output or a character
    // that is not there (FetchChar gave class TextStart).
    virtual bool GetCluster(int32_t index, int32_t* first, int32_t* end);
    // Fills codePoint and clusterClass of record.index. The host's own form gives U+0000 of
    // class TextStart for every index (no text).
    virtual void FetchChar(NQClusterChar& record);
    // Writes record.breakProperty from the client's class or, for an ordinary character, from
    // the Unicode character database.
    virtual void GetCharProperties(NQClusterChar& record);
    // Fetches and classifies character `index`.
    virtual NQClusterChar GetChar(int32_t index);
    // Whether a cluster boundary falls between `before` and `after` (adjacent characters,
    // classified), given whether the extended grapheme cluster rules put one there
    // (`charactersBreak`): the client's classes decide first, then a mode without all its bits
    // splits what the rules join.
    virtual bool IsBreakBetween(const NQClusterChar& before, const NQClusterChar& after,
                                bool charactersBreak);

    int32_t GetMode() const { return fMode; }

    // Longest cluster the iterator looks at; longer runs of joining characters are cut.
    static constexpr int32_t kMaxClusterLength = 256;

    UCDBClusterBreakIterator(const UCDBClusterBreakIterator&) = delete;
    UCDBClusterBreakIterator& operator=(const UCDBClusterBreakIterator&) = delete;

private:
    int32_t fMode;
    // The extended grapheme cluster rules (ICU's character break iterator), made on first use.
    struct Rules;
    std::unique_ptr<Rules> fRules;
};

// The cluster iterator over a UTF-16 text; indices are code-point indices.
class VX_EXPORT ClusterBreakIterator : public UCDBClusterBreakIterator {
public:
    explicit ClusterBreakIterator(int32_t mode = kNQClusterMode_All);
    ~ClusterBreakIterator() override;

    // Takes a copy of `count` UTF-16 units; returns 0, or 1 for a null text with a positive count.
    int32_t SetText(const uint16_t* text, int32_t count);
    int32_t GetLength() const { return static_cast<int32_t>(fText.size()); }

    void FetchChar(NQClusterChar& record) override;

private:
    std::vector<uint32_t> fText;
};
