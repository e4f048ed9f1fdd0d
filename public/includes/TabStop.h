#pragma once
// The host's tab stop, as a paragraph's tab-stop table holds it.

#include "VXAssert.h"
#include "VXReal.h"
#include "WideString.h"

#include <cstdint>

class VX_EXPORT TabStop {
public:
    // Alignment of the text after the tab against the stop.
    enum Alignment : int32_t { kLeft = 0, kCenter = 1, kRight = 2, kOnCharacter = 3 };

    // The character on-character stops align on when made without one ('.' unless set), per
    // thread.
    static thread_local uint32_t tl_DefaultAlignChar;

    // A left stop at 0.0 without leader, aligning on the thread's default character.
    TabStop();

    VXReal GetPosition() const { return fPosition; }
    void SetPosition(VXReal position) { fPosition = position; }
    int32_t GetAlignment() const { return fAlignment; }
    void SetAlignment(int32_t alignment) { fAlignment = alignment; }
    uint32_t GetAlignChar() const { return fAlignChar; }
    void SetAlignChar(uint32_t c) { fAlignChar = c; }
    // Whether the stop comes from the default tab interval (a host boolean: not 0 is true).
    int16_t IsDefault() const { return fDefault; }
    void SetDefault(bool isDefault) { fDefault = isDefault ? 1 : 0; }

    // The leader: the units repeated to fill the tab. Its length is the number of units given;
    // the stop keeps only the first kMaxLeader of them.
    static constexpr int kMaxLeader = 8;
    int16_t GetLeaderLength() const { return fLeaderLength; }
    const char16_t* GetLeader() const { return fLeader; }
    // Sets the leader from a string; null or empty clears it.
    void SetLeader(const WideString* leader);

    friend bool operator==(const TabStop&, const TabStop&) = default;

private:
    VXReal fPosition = 0.0;
    int32_t fAlignment = kLeft;
    uint32_t fAlignChar;
    int16_t fDefault = 0;
    int16_t fLeaderLength = 0;
    char16_t fLeader[kMaxLeader] = {};
};
