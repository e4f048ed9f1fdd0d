#pragma once
// ZNTE_ComposeScanner and ZNTE_TextIterator present the host's compose scanner and its text
// iterator to the engine. The scanner owns every iterator and drawing style it hands out; they
// live until the scanner dies, so a pointer the engine holds stays valid for the whole request.

#include "TEComposeScanner.h"
#include "TextIterator.h"
#include "znte/ZNTEHostAdapter.h"

#include <cstdint>
#include <vector>

class IComposeScanner;

class ZNTE_TextIterator final : public TE::ITextIterator {
public:
    explicit ZNTE_TextIterator(const TextChunk& chunk) : fIterator(chunk) {}

    bool AtEnd() override;
    bool IsEmpty() override;
    // The current code point; 0 (after the host's assertion) when there is none.
    std::uint32_t Current() override;
    TE::ITextIterator& Increment() override;
    TE::ITextIterator& Decrement() override;
    TE::ITextIterator& Advance(std::uint32_t n) override;
    void AppendTo(TE::UTF16String& text, std::uint32_t n) override;

private:
    ::TextIterator fIterator;
};

class ZNTE_ComposeScanner final : public TE::IComposeScanner, public ZNTE_HostAdapter {
public:
    // With bind, a reference is added to the host scanner and released when the scanner dies.
    explicit ZNTE_ComposeScanner(::IComposeScanner* host = nullptr, bool bind = false);
    ZNTE_ComposeScanner(const ZNTE_ComposeScanner&) = delete;
    ZNTE_ComposeScanner& operator=(const ZNTE_ComposeScanner&) = delete;
    ~ZNTE_ComposeScanner();

    // Takes over the other scanner's host scanner, iterators and styles; the other is left
    // unbound and empty.
    void MoveFrom(ZNTE_ComposeScanner& other);
    ::IComposeScanner* GetHostScanner() const { return fHost; }
    bool IsBound() const { return fHost != nullptr; }
    std::size_t GetStyleCount() const { return fStyles.size(); }
    std::size_t GetIteratorCount() const { return fIterators.size(); }

    TE::IDrawingStyle* GetDrawingStyle(std::int32_t position, std::int32_t a,
                                       std::int32_t b) override;
    TE::IDrawingStyle* GetRunDrawingStyle(std::int32_t position, std::int32_t a) override;
    TE::ITextIterator* GetTextChunk(std::int32_t position, TE::IDrawingStyle** style,
                                    std::int32_t* charCount) override;
    TE::ITextIterator* GetTextIterator(std::int32_t position) override;
    void BeginParagraph() override;
    void EndParagraph() override;
    std::vector<LineStyleRun>& GetStyleRuns(std::vector<LineStyleRun>& out,
                                            std::int32_t paragraphStart,
                                            std::uint64_t value) override;
    void ApplyRunRecords(const std::vector<LineStyleRun>& runs,
                         std::int32_t paragraphStart) override;
    bool CheckStartPosition(std::int32_t position) override;

private:
    struct Style {
        IVXUnknown* host;  // counted
        TE::IDrawingStyle* adapter;
    };
    // The adapter of a host style: the last one made when it shows the same host style, else a
    // new one. counted: the host style already carries a reference for the scanner.
    TE::IDrawingStyle* StyleFor(IVXUnknown* hostStyle, bool counted);
    void Clear();

    std::vector<ZNTE_TextIterator*> fIterators;
    std::vector<Style> fStyles;
    ::IComposeScanner* fHost;
    bool fCounted;  // a reference to fHost is held
};
