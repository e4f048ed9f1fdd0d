#pragma once
// The two run-cache filters a drop cap pushes while its own characters are read: one enlarges
// every style the cache hands out, the other keeps the drop cap's characters one unbreakable
// group by turning its spaces into no-break spaces.

#include "node/TextRunCache.h"

#include <cstdint>

class DropCapScaleFilter final : public ComposeStyleFilter {
public:
    explicit DropCapScaleFilter(double scale) : fScale(scale) {}
    // A clone of the style (owned by the style) at its point size times the scale; the style
    // itself when it cannot be cloned.
    TE::IDrawingStyle* FilterStyle(TE::IDrawingStyle* style) override;
    // Marks the run as scaled for a drop cap.
    void FilterRunFlags(TextRun* run) override;

private:
    double fScale;
};

class DropCapSpaceFilter final : public TextcharFilter {
public:
    DropCapSpaceFilter(uint32_t start, uint32_t count) : fStart(start), fCount(count) {}
    // U+0020 below start + count becomes U+00A0. The lower bound is not tested: the filter sits
    // on the cache only while the drop cap's own characters are read.
    uint32_t FilterChar(uint32_t position, uint32_t codePoint) override;

private:
    uint32_t fStart;
    uint32_t fCount;  // the characters asked for
};

// Pushes a filter onto the run cache and resets the cache; pops and resets it again on every way
// out of the scope.
class ScopedStyleFilter {
public:
    ScopedStyleFilter(TextRunCache& cache, ComposeStyleFilter* filter) : fCache(cache) {
        fCache.PushStyleFilter(filter);
        fCache.Reset();
    }
    ~ScopedStyleFilter() {
        fCache.PopStyleFilter();
        fCache.Reset();
    }
    ScopedStyleFilter(const ScopedStyleFilter&) = delete;
    ScopedStyleFilter& operator=(const ScopedStyleFilter&) = delete;

private:
    TextRunCache& fCache;
};

class ScopedCharFilter {
public:
    ScopedCharFilter(TextRunCache& cache, TextcharFilter* filter) : fCache(cache) {
        fCache.PushCharFilter(filter);
        fCache.Reset();
    }
    ~ScopedCharFilter() {
        fCache.PopCharFilter();
        fCache.Reset();
    }
    ScopedCharFilter(const ScopedCharFilter&) = delete;
    ScopedCharFilter& operator=(const ScopedCharFilter&) = delete;

private:
    TextRunCache& fCache;
};
