#pragma once
// Glyph layouts over the stand-in host's fonts: drawing styles over host attribute objects, the
// host's pair kerning behind a compose helper, and HarfBuzz shaping the same text as a reference.

#include "IFontServices.h"
#include "ILanguageServices.h"

#include "TEUTF16String.h"
#include "attributes/AttributeSet.h"
#include "composer/TQGlobals.h"
#include "core/DataBase.h"
#include "core/Session.h"
#include "fonts/FontFace.h"
#include "fonts/FontLibrary.h"
#include "fonts/KerningServices.h"
#include "node/TextRun.h"
#include "shaping/TQGlyphLayout.h"
#include "support/AssertionCapture.h"
#include "support/TEFakes.h"
#include "znte/ZNTEDrawingStyle.h"
#include "znte/ZNTELanguage.h"

#include <hb.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace layouttest {

using host::attributes::AttributeSet;
using host::attributes::TextAttributes;

// One glyph as HarfBuzz shapes it: id and pen x in points.
struct ReferenceGlyph {
    uint32_t glyph = 0;
    double x = 0.0;
};

// HarfBuzz alone over a face of the stand-in's font library, with exactly the features given
// ("kern", "liga" and the like, each "+tag" or "-tag").
inline std::vector<ReferenceGlyph> ShapeWithHarfBuzz(const std::string& family, const std::string& style,
                                                     const std::u16string& text, double size,
                                                     const std::vector<std::string>& features, double* endX = nullptr) {
    auto face = host::fonts::FontLibrary::Instance().Find(family, style);
    if (!face) return {};
    hb_font_t* font = hb_font_create(face->HarfBuzzFace());
    const int upem = face->UnitsPerEm();
    hb_font_set_scale(font, upem, upem);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), 0,
                        static_cast<int>(text.size()));
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
    hb_buffer_guess_segment_properties(buffer);
    std::vector<hb_feature_t> list;
    for (const std::string& f : features) {
        hb_feature_t feature;
        if (hb_feature_from_string(f.c_str(), static_cast<int>(f.size()), &feature)) list.push_back(feature);
    }
    hb_shape(font, buffer, list.data(), static_cast<unsigned>(list.size()));
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
    std::vector<ReferenceGlyph> out;
    const double scale = size / upem;
    double pen = 0.0;
    for (unsigned i = 0; i < n; ++i) {
        out.push_back({info[i].codepoint, (pen + pos[i].x_offset) * scale});
        pen += pos[i].x_advance;
    }
    if (endX) *endX = pen * scale;
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    return out;
}

// A compose helper whose pair kerning is the stand-in host's own service.
class KerningHelper : public tqfake::RecomposeHelper {
public:
    KerningHelper() : fService(host::fonts::CreatePairKerningService()), fKerning(fService) {}
    ~KerningHelper() {
        if (fService) fService->Release();
    }
    TE::IPairKerning* GetPairKerning(uint32_t) override { return &fKerning; }
    TE::IInlineGraphicHandler* GetInlineGraphicHandler() override {
        return objects ? objects : tqfake::RecomposeHelper::GetInlineGraphicHandler();
    }

    TE::IInlineGraphicHandler* objects = nullptr;  // the test's inline objects, when it has some

private:
    IPairKerningService* fService;
    ZNTE_PairKerning fKerning;
};

class LayoutOverHost : public AssertionCapture {
protected:
    void SetUp() override {
        AssertionCapture::SetUp();
        globals.fComposerKind = 0;
        globals.fRecomposeHelper = &helper;
    }
    void TearDown() override {
        globals.fRecomposeHelper = nullptr;
        AssertionCapture::TearDown();
    }

    // A drawing style over a new attribute object of the document, owned by the fixture.
    TE::IDrawingStyle* Style(const TextAttributes& values) {
        AttributeSet* set = AttributeSet::Create(values, &document);
        styles.push_back(std::make_unique<ZNTE_DrawingStyle>(set, false));
        return styles.back().get();
    }
    static TextAttributes Serif(double size = 12.0) {
        TextAttributes v;
        v.fontFamily = "DejaVu Serif";
        v.fontStyle = "Book";
        v.pointSize = size;
        return v;
    }
    // Lays the text out in one run per (style, count) pair; the text is kept for the test.
    void Lay(const std::u16string& units, std::vector<std::pair<TE::IDrawingStyle*, int32_t>> parts,
             LineRecord* line = nullptr) {
        text = TE::UTF16String(std::u16string_view(units));
        runs.clear();
        for (const auto& [style, count] : parts) {
            TextRun run(style);
            run.fCharCount = count;
            runs.push_back(run);
        }
        layout.Layout(&globals, text, runs, 0, line, 0, 0, 0, nullptr, nullptr);
    }
    void Lay(const std::u16string& units, TE::IDrawingStyle* style, LineRecord* line = nullptr) {
        Lay(units, {{style, static_cast<int32_t>(TE::UTF16String(std::u16string_view(units)).CodePointCount())}}, line);
    }
    double Advance(size_t i) const { return layout.fGlyphs[i + 1].GetX() - layout.fGlyphs[i].GetX(); }

    host::SessionScope session;
    host::DataBase document;
    std::vector<std::unique_ptr<ZNTE_DrawingStyle>> styles;
    KerningHelper helper;
    TQ_Globals globals;
    TQ_GlyphLayout layout;
    TE::UTF16String text;
    std::vector<TextRun> runs;
};

}  // namespace layouttest
