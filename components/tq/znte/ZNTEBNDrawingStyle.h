#pragma once
// The bullets-and-numbering facet of a drawing style, over the host's bullets-and-numbering
// interface of the paragraph's attribute object: the kind, the generated text and the drawing
// styles in which that text is set.

#include "IComposeAttributes.h"
#include "TEParagraphFacets.h"
#include "ZNTEHostAdapter.h"

#include <cstdint>
#include <vector>

class ZNTE_BNDrawingStyle final : public TE::IBNDrawingStyle, public ZNTE_HostAdapter {
public:
    // OpenType features never applied to bullet or number text, in the order they are removed.
    static constexpr char kRemovedFeatures[14][5] = {"aalt", "ornm", "hwid", "qwid", "twid", "pwid", "fwid",
                                                     "trad", "expt", "jp78", "jp83", "jp90", "jp04", "nlck"};

    ZNTE_BNDrawingStyle() = default;
    ~ZNTE_BNDrawingStyle();
    ZNTE_BNDrawingStyle(const ZNTE_BNDrawingStyle&) = delete;
    ZNTE_BNDrawingStyle& operator=(const ZNTE_BNDrawingStyle&) = delete;

    // Binds the bullets-and-numbering interface of the paragraph's attribute object (once; a
    // missing interface answers "none").
    void Bind(IVXUnknown* attributes);
    bool IsBound() const { return fBound; }

    std::uint32_t GetBNType() override;
    std::uint32_t GetBNModeA() override;
    std::uint32_t GetBNModeB() override;
    void BuildBNDrawingStyles(TE::IComposeScanner* scanner, std::uint32_t position, std::vector<TextRun>& runs) override;
    TE::UTF16String& GetBNText(TE::UTF16String& out, TE::IComposeScanner* scanner, std::uint32_t position) override;

private:
    IBulletNumberAttributes* fBN = nullptr;  // a reference of our own
    bool fBound = false;
};
