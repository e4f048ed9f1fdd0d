// The command-line host: starts a session and loads the composition module. Without a document
// it lists the implementations the module registered and the composers it offers, with the
// default composer for the host's locale, and with --png or --pdf it also sets a sample story
// into a frame and draws it; with a document it composes the document into its frames with the
// composer named and prints every line. It also saves a document of one story and opens a saved
// document, converting one saved with older data of the module and printing the steps the
// conversion took.

#include "SamplePicture.h"
#include "TqrunDocument.h"
#include "TqrunPreview.h"
#include "TqrunStyles.h"
#include "WLocaleSetting.h"
#include "WideString.h"
#include "attributes/AttributeSet.h"
#include "core/ObjectModel.h"
#include "core/Session.h"
#include "IStrand.h"
#include "IWaxAdornments.h"
#include "IWaxKenten.h"
#include "IWaxRun.h"
#include "InterfacePtr.h"
#include "layout/WaxAdornments.h"
#include "layout/KentenData.h"
#include "layout/WaxRun.h"
#include "layout/Composers.h"
#include "layout/Document.h"
#include "layout/DocumentFile.h"
#include "layout/DocumentClasses.h"
#include "layout/Lifecycle.h"
#include "layout/TextFlow.h"
#include "layout/WaxLine.h"
#include "plugins/Module.h"
#include "render/WaxRenderer.h"
#include "ISession.h"
#include "VXInterfaceIDs.h"
#include "composer/TQTableMasterCache.h"

#include <algorithm>
#include <climits>
#include <vector>

#include <cstdio>
#include <optional>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The module path shown comes from the same macro main starts from, so the text and the real
// default agree.
void PrintUsage(const char* program) {
    std::printf("usage: %s [--module PATH] [--locale LOCALE] [--composer NAME] [--png FILE] [--pdf FILE]"
                " [--sample NAME] [DOCUMENT]\n", program);
    std::printf("  --module PATH    the module to load (default: %s)\n", TQ_MODULE_PATH);
    std::printf("  --locale LOCALE  the host's locale: en, de, ja, zh, ar, he, hi or a locale id\n");
    std::printf("  --composer NAME  the composer that sets the document (default: the document's, else\n");
    std::printf("                   the locale's default composer)\n");
    std::printf("  --width W        plain text: the frame's width in points (default 300)\n");
    std::printf("  --png FILE       draw the document's frames as PNG (FILE, FILE-2, ...); without a document\n");
    std::printf("                   set the sample into a frame and draw it\n");
    std::printf("  --pdf FILE       the same as PDF\n");
    std::printf("  --sample NAME    justified (default) or ragged\n");
    std::printf("  DOCUMENT         a JSON document (samples/*.json) or a plain text file\n");
    std::printf("  --save PATH      save a document of one story (--text) to PATH\n");
    std::printf("  --text TEXT      the story's text for --save (paragraphs end at '|')\n");
    std::printf("  --older VERSION  --save as a version before this one would: MAJOR.MINOR, or none\n");
    std::printf("  --open PATH      open a saved document and print its stories\n");
    std::printf("  --edit EDIT      with a document: after composing it, POS+TEXT inserts TEXT before POS or\n");
    std::printf("                   POS-COUNT deletes COUNT characters; it is composed again from the edited\n");
    std::printf("                   paragraph, and each paragraph says whether it came from the master cache\n");
    std::printf("  --preview LINE   with a document: set line LINE (from 1) again with the --set overrides,\n");
    std::printf("                   the story unchanged; with --png the frame is drawn with the previewed line\n");
    std::printf("  --set NAME=VALUE an override of the preview: size=PT, font=FAMILY[/STYLE], tracking=EM,\n");
    std::printf("                   hscale=SCALE (repeatable)\n");
}

// The range is clipped to the text at both ends: start -2 with count 5 reads units 0 to 2.
// Carriage returns and line feeds are dropped so that a composed line prints on one row of the
// terminal.
std::string Utf8(const std::u16string& text, int32_t start, int32_t count) {
    std::u16string units;
    for (int32_t i = std::max(start, 0); i < start + count && i < static_cast<int32_t>(text.size()); ++i) {
        const char16_t c = text[static_cast<std::size_t>(i)];
        if (c != u'\r' && c != u'\n') units.push_back(c);
    }
    return WideString(units).ToUTF8();
}

// One edit between two composes: `deleted` characters at position, or `inserted` before it.
struct EditSpec {
    int32_t position = 0;
    // Zero stands for an insertion; ComposeDocument picks between deleting and inserting by
    // testing this for more than 0.
    int32_t deleted = 0;
    std::u16string inserted;
};

// "POS+TEXT" inserts TEXT before POS, "POS-COUNT" deletes COUNT characters at POS.
bool ParseEdit(const char* text, EditSpec* edit) {
    char* end = nullptr;
    const long position = std::strtol(text, &end, 10);
    // For "12+abc" strtol reads 12 and leaves end at the '+'. Text without a leading number leaves
    // end at text, and a number followed by anything but a sign fails here too. The upper limit
    // matters because long can be wider than the int32_t the position is stored in.
    if (end == text || position < 0 || position > INT32_MAX || (*end != '+' && *end != '-')) return false;
    edit->position = static_cast<int32_t>(position);
    if (*end == '-') {
        char* tail = nullptr;
        const long count = std::strtol(end + 1, &tail, 10);
        // The count must be the rest of the text and at least 1: "5-3" deletes three characters at
        // 5, while "5-", "5-3x", "5-0" and "5--3" are refused.
        if (tail == end + 1 || *tail != 0 || count <= 0 || count > INT32_MAX) return false;
        edit->deleted = static_cast<int32_t>(count);
        return true;
    }
    // Each byte becomes one unit. Going through unsigned char keeps a byte above 127 from being
    // widened as a negative number where char is signed.
    for (const char* c = end + 1; *c; ++c) edit->inserted.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
    // An insertion of no text, as in "12+", is refused.
    return !edit->inserted.empty();
}

// Finds the start of paragraph n, counted from 0, by stepping over the paragraphs before it. If n
// is beyond the last paragraph, the walk stops once it reaches the end of the text.
int32_t ParagraphStart(const host::Story& story, int n) {
    int32_t at = 0;
    for (int p = 0; p < n && at < story.GetLength(); ++p) {
        const host::ParagraphSpan span = story.GetParagraph(at);
        // The step is at least 1, so a span of length 0 can't hold the walk in place.
        at = span.start + std::max(span.length, 1);
    }
    return at;
}

// The table the module's master cache holds under each paragraph's present range (null for none).
std::vector<const void*> ParagraphTables(host::Story& story) {
    // The cache is an interface of the session, so this works only while main's SessionScope is
    // alive. Without the interface the pointer is null and every paragraph gets a null entry.
    InterfacePtr<ITQTableMasterCache> cache(
        static_cast<ITQTableMasterCache*>(GetExecutionContextSession()->QueryInterface(IID_ITQTABLEMASTERCACHE)));
    std::vector<const void*> out;
    for (int p = 0; p < story.GetParagraphCount(); ++p) {
        const host::ParagraphSpan span = story.GetParagraph(ParagraphStart(story, p));
        // A table is looked up by the story's reference and the paragraph's range as it is now,
        // end excluded. The pointers serve for comparing and are not read through, which is why
        // they are kept as void.
        out.push_back(cache ? static_cast<const void*>(cache->Find(UIDRef(story.GetDataBase(), story.GetUID()),
                                                                   RangeData(span.start, span.start + span.length)))
                            : nullptr);
    }
    return out;
}

void PrintKentenOf(IWaxRun* run) {
    // A null run ends the loop before its adornments are counted.
    for (int32_t a = 0; run && a < run->GetAdornmentCount(); ++a) {
        IVXUnknown* data = nullptr;
        if (run->GetAdornment(a, nullptr, &data) != kKentenAdornmentClass) continue;
        const host::KentenRecord* kenten = host::KentenRecordOf(data);
        const std::vector<host::WaxGlyph>* marks = host::GlyphsOf(data);
        // The adornment's data is itself asked for a run interface. Its x and y are printed next
        // to the x of the run it adorns, so both positions can be compared in one row.
        InterfacePtr<IWaxRun> origin(data, IID_IWAXRUN);
        if (!kenten || !marks || !origin) continue;
        std::printf("      kenten %d  run x %7.2f  x %6.2f  y %6.2f  size %.2f  characters %d  marks",
                    kenten->kind, ToDouble(run->GetX()), ToDouble(origin->GetX()), ToDouble(origin->GetY()),
                    kenten->size, kenten->count);
        for (const host::WaxGlyph& m : *marks) std::printf(" %u@%.2f", m.glyph, m.offset);
        std::printf("\n");
    }
    // The runs of a group carry their own.
    if (InterfacePtr<IWaxRunCollection> children(run, IID_IWAXRUNCOLLECTION); children)
        for (int32_t k = 0; k < children->Count(); ++k) PrintKentenOf(children->GetRun(k));
}

// The kenten of each run: where the marks stand, how big, and their glyphs with their offsets.
void PrintKenten(const host::WaxRunList& runs) {
    for (int32_t i = 0; i < runs.Count(); ++i) PrintKentenOf(runs.At(i));
}

// The adornments on the line's first run (each rule stroke, where it goes and how it is drawn)
// and its inline graphics' runs.
void PrintAdornments(const host::WaxLine& line) {
    for (int32_t i = 0; i < line.runs.Count(); ++i) {
        IWaxRun* run = line.runs.At(i);
        const std::vector<host::WaxGlyph>* glyphs = host::GlyphsOf(run);
        // Only the first glyph of an inline object run is printed, so a run with an empty glyph
        // list has to be skipped before front() is called.
        if (run->GetRunClass() != kWaxInlineObjectRunClass || !glyphs || glyphs->empty()) continue;
        const host::WaxGlyph& g = glyphs->front();
        std::printf("      graphic  x %7.2f  y %6.2f  advance %7.2f  x offset %.2f\n", ToDouble(run->GetX()),
                    ToDouble(run->GetY()), g.advance, g.hasTransform ? g.dx : 0.0);
    }
    PrintKenten(line.runs);
    IWaxRun* first = line.runs.At(0);
    for (int32_t i = 0; first && i < first->GetAdornmentCount(); ++i) {
        IVXUnknown* data = nullptr;
        const VXClassID kind = first->GetAdornment(i, nullptr, &data);
        const std::vector<host::RuleStroke>* strokes = host::RuleStrokesOf(data);
        // The data of the other kinds of adornment gives no strokes and is passed over, so the
        // choice between above and below further down is made for rules alone.
        if (!strokes) continue;
        for (const host::RuleStroke& r : *strokes) {
            // Only the low 32 bits of the stroke value are printed, to fit the unsigned format.
            std::printf("      rule %s  x %7.2f  y %6.2f  length %7.2f  weight %.2f  stroke %u  colour %08llX  tint %u\n",
                        kind == kRuleAboveAdornmentClass ? "above" : "below", r.x, r.y, r.length, r.weight,
                        static_cast<unsigned>(r.stroke & 0xFFFFFFFFu),
                        static_cast<unsigned long long>(r.colour), static_cast<unsigned>(r.tint));
        }
    }
}

// Declared ahead because ComposeDocument, which calls this and DrawFrames, stands before their
// definitions.
void PrintLines(host::Document& doc, host::Story& story, const std::string& composerName,
                const host::FlowResult& result);
bool DrawFrames(host::Document& doc, const std::vector<const host::Frame*>& frames, const SamplePicture& picture);

// Composes the document and prints its lines; with an edit, makes it, composes again from the
// edited paragraph and says which paragraphs came from the master cache. The exit status.
int ComposeDocument(const tqrun::DocumentSpec& spec, const std::string& composerName,
                    const std::optional<EditSpec>& edit, const SamplePicture& picture,
                    const std::optional<tqrun::PreviewSpec>& preview = {}) {
    // The reference is released by hand on each later way out: after a preview, or once the last
    // compose and its printing are done.
    IParagraphComposer* composer = host::CreateComposer(composerName);
    if (!composer) {
        std::fprintf(stderr, "no composer is named '%s'\n", composerName.c_str());
        return 1;
    }
    // A single-line composer is known by its class, not by its name. The flag goes into the
    // compose settings and holds for the recompose after an edit as well.
    bool singleLine = false;
    for (const host::ComposerEntry& entry : host::ListComposers()) {
        if (entry.name == composerName) {
            singleLine = entry.composerClass == host::kTQSinglelineComposerBoss ||
                         entry.composerClass == host::kTQJSinglelineComposerBoss ||
                         entry.composerClass == host::kTQQeltoSinglelineComposerBoss;
        }
    }
    host::Document doc("tqrun");
    host::Story& story = doc.NewStory();
    host::Page* firstPage = nullptr;
    std::vector<const host::Frame*> frames;
    for (const tqrun::FrameSpec& f : spec.frames) {
        // Every frame gets a page of its own, and the frames join the story's chain in the order
        // of the spec, which is the order DrawFrames numbers the pictures in.
        host::Page& page = doc.NewPage(host::PageSide::kRight);
        if (!firstPage) firstPage = &page;
        host::Frame& frame =
            doc.NewFrame(page, host::Rect{f.top, f.left, f.top + f.height, f.left + f.width}, f.columns, f.gutter);
        frame.vertical = f.vertical;
        doc.AddToChain(story, frame);
        frames.push_back(&frame);
    }
    for (const tqrun::WrapSpec& w : spec.wraps) {
        // Wraps are placed on the first frame's page, in the same top, left, bottom, right order;
        // text on the later pages has none.
        firstPage->wraps.push_back({host::Rect{w.top, w.left, w.top + w.height, w.left + w.width}, w.standoff});
    }
    const host::attributes::TextAttributes& values = spec.style;
    doc.textOptions.gridSpacing = spec.grid.spacing;
    doc.textOptions.gridCharacterSpacing = spec.grid.characterSpacing;
    doc.textOptions.gridCellSize = spec.grid.cellSize;
    doc.textOptions.gridLineGap = spec.grid.lineGap;
    auto* attributes = host::attributes::AttributeSet::Create(values, doc.GetDataBase());
    IVXUnknown* run = static_cast<IDrawingStyleAttributes*>(attributes);
    // One attribute set is passed for both attribute arguments, so the whole text starts out in
    // the document's style. The text has to be set before spans, features and graphics, as these
    // address positions in it.
    story.SetText(spec.text, run, run);
    attributes->Release();
    for (const tqrun::SpanSpec& span : spec.spans) {
        // Each span starts from the document's style and not from an earlier span, so the settings
        // of two overlapping spans do not add up.
        host::attributes::TextAttributes v = values;
        // Ruby is switched on by the text being there; a span without ruby text turns it off.
        v.hasRuby = !span.ruby.empty();
        v.rubyText = span.ruby;
        v.skipGridSpacing = span.tateChuYoko;
        v.jidori = static_cast<std::int16_t>(span.jidori);
        v.warichu = span.warichu;
        v.kentenKind = span.kenten;
        v.kentenSize = span.kentenSize;
        v.kentenAlignment = static_cast<std::int16_t>(span.kentenAlignment);
        v.kentenOtherSide = span.kentenOtherSide;
        v.kentenXOffset = span.kentenXOffset;
        v.kentenYOffset = span.kentenYOffset;
        v.kentenCharacter = span.kentenCharacter;
        auto* spanAttributes = host::attributes::AttributeSet::Create(v, doc.GetDataBase());
        story.SetCharacterAttributes(span.start, span.length, static_cast<IDrawingStyleAttributes*>(spanAttributes));
        spanAttributes->Release();
    }
    tqrun::ApplyTextFeatures(spec.features, values, doc, story);
    for (const tqrun::GraphicSpec& g : spec.graphics) {
        // The position is held to an existing character: in a story of 10 characters, 25 becomes
        // 9. For an empty story the inner max makes the upper bound 0, since clamp needs a bound
        // that isn't below the lower one.
        const int32_t at = std::clamp<int32_t>(g.position, 0, std::max<int32_t>(0, story.GetLength() - 1));
        host::InlineGraphic& graphic = doc.NewInlineGraphic(story, at, g.width, g.height);
        graphic.xOffset = g.xOffset;
        graphic.kind = g.kind;
        graphic.image = g.image;
    }

    host::ComposeSettings settings;
    settings.singleLine = singleLine;
    host::FlowResult result = host::FlowStory(doc, story, composer, settings);
    PrintLines(doc, story, composerName, result);
    // A preview ends the run here. An edit given along with it is not made, and DrawFrames is not
    // reached, because the PNG path then belongs to the frame drawn with the previewed line.
    if (preview) {
        const int status = tqrun::PreviewDocumentLine(doc, story, composer, *preview);
        composer->Release();
        return status;
    }
    if (edit) {
        // Taken before the edit. The paragraph's start lies at or before the edit position, so
        // neither an insertion nor a deletion there moves it, and it can still serve as the point
        // to recompose from.
        const int32_t from = story.GetParagraph(std::clamp(edit->position, 0, story.GetLength())).start;
        if (edit->deleted > 0) {
            story.Delete(edit->position, edit->deleted);
            std::printf("edit: %d characters deleted at %d\n", edit->deleted, edit->position);
        } else {
            story.Insert(std::clamp(edit->position, 0, story.GetLength()), edit->inserted);
            std::printf("edit: %zu characters inserted at %d\n", edit->inserted.size(), edit->position);
        }
        // The edit drops the tables of the paragraphs it touched; a paragraph whose table outlived
        // the edit and is still the one stored after the recompose was copied from it. (The
        // tables held before the edit are not compared: a dropped table's storage may be reused.)
        const std::vector<const void*> before = ParagraphTables(story);
        // The cache has to be read on both sides of this call: once after the edit has dropped its
        // tables, and once after the compose has stored new ones.
        result = host::FlowStory(doc, story, composer, settings, from);
        const std::vector<const void*> after = ParagraphTables(story);
        for (std::size_t p = 0; p < after.size(); ++p) {
            const host::ParagraphSpan span = story.GetParagraph(ParagraphStart(story, static_cast<int>(p)));
            // A paragraph counts as kept only with a table that is there and is the same one as
            // before. The size test covers a recompose that leaves more paragraphs in the list
            // than there were.
            const bool kept = after[p] && p < before.size() && after[p] == before[p];
            // The position is tested before the table. With recomposing from 40, a paragraph [0,
            // 40) is reported as not recomposed even if its table is unchanged, and the one
            // starting at 40 is the first to be judged by its table.
            std::printf("  paragraph %zu [%d, %d): %s\n", p + 1, span.start, span.start + span.length,
                        span.start + span.length <= from ? "before the edit, not recomposed"
                        : kept                           ? "from the master cache"
                                                         : "measured");
        }
        PrintLines(doc, story, composerName, result);
    }
    composer->Release();
    // The pictures are drawn even if the text did not fit, and a failed picture decides the exit
    // status first: 1 for a failed drawing, then 3 for text left uncomposed, else 0.
    if (!DrawFrames(doc, frames, picture)) return 1;
    if (!result.complete) {
        std::printf("composed up to character %d of %d\n", result.composedTo, story.GetLength());
        return 3;
    }
    return 0;
}

// The group runs of a run collection (tate-chu-yoko groups, warichu sets and their lines), as a
// tree: their place, their matrix and how many runs they hold.
void PrintGroupRuns(IWaxRunCollection* runs, int depth) {
    for (std::int32_t i = 0; runs && i < runs->Count(); ++i) {
        IWaxRun* run = runs->GetRun(i);
        // A run is a group if it answers to the collection interface; plain runs don't and are
        // left out of the tree.
        InterfacePtr<IWaxRunCollection> children(run, IID_IWAXRUNCOLLECTION);
        if (!children) continue;
        const VXClassID kind = run->GetRunClass();
        // Any group class other than the first two is printed as a warichu line.
        const char* name = kind == kWaxTateChuYokoClass  ? "tate-chu-yoko group"
                           : kind == kWaxWarichuSetClass ? "warichu set"
                                                         : "warichu line";
        const VXMatrix m = run->GetMatrix();
        // The star takes the indent from the arguments by padding an empty string: depth 1 gives 8
        // spaces and depth 2 gives 10.
        std::printf("%*s%s at x %.2f y %.2f, matrix [%.2f %.2f %.2f %.2f %.2f %.2f], %d runs\n", 6 + 2 * depth, "", name,
                    ToDouble(run->GetX()), ToDouble(run->GetY()), ToDouble(m[0]), ToDouble(m[1]), ToDouble(m[2]),
                    ToDouble(m[3]), ToDouble(m[4]), ToDouble(m[5]), children->Count());
        PrintGroupRuns(children.get(), depth + 1);
    }
}

// Prints the whole chain, so after an edit the lines that were not recomposed appear again too.
// Both the summary row and the lines come from the chain as it stands now; the result adds the
// number of requests and whether the text is overset.
void PrintLines(host::Document& doc, host::Story& story, const std::string& composerName,
                const host::FlowResult& result) {
    host::TextChain* chain = doc.GetChain(story);
    std::printf("%s: %d characters, %d paragraphs, %zu lines in %d requests%s\n", composerName.c_str(),
                story.GetLength(), story.GetParagraphCount(), chain->lines.size(), result.requests,
                result.overset ? " (overset)" : "");
    int number = 0;
    for (const host::WaxLineRef& line : chain->lines) {
        // The natural width is that of the text itself, summed over the line's segments, while the
        // bracket lists the room each segment offers. A line split by a wrap shows two widths,
        // such as [120.00,80.00].
        double natural = 0.0;
        std::string widths;
        for (const host::WaxSegment& segment : line->segments) {
            natural += segment.textWidth;
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%s%.2f", widths.empty() ? "" : ",", segment.width);
            widths += buffer;
        }
        // A line without segments prints 0 as its left edge instead of reading the first segment.
        std::printf("%4d  y %7.2f  left %7.2f  segments [%s]  natural %7.2f  class %u  parcel %u  |%s|\n",
                    ++number, line->y, line->segments.empty() ? 0.0 : line->segments[0].left, widths.c_str(),
                    natural, line->fitnessClass, line->parcelKey,
                    Utf8(story.GetText(), line->textStart, static_cast<int32_t>(line->characters)).c_str());
        PrintAdornments(*line);
        // The line is itself a run collection, so the same recursion that prints nested groups
        // starts from it at depth 1.
        PrintGroupRuns(line.get(), 1);
    }
    // How ragged the text is: the squared shortfalls of every line but the last.
    double rag = 0.0;
    // Adding to i instead of subtracting from the size keeps the test right for an empty chain,
    // where size() - 1 would wrap round.
    for (std::size_t i = 0; i + 1 < chain->lines.size(); ++i) {
        for (const host::WaxSegment& segment : chain->lines[i]->segments) {
            // A segment 300 wide holding 290 of text adds 100, and one holding 280 adds 400.
            // Squaring makes one very short line weigh more than several slightly short ones, and
            // text wider than its segment counts as well.
            rag += (segment.width - segment.textWidth) * (segment.width - segment.textWidth);
        }
    }
    std::printf("squared shortfall of all lines but the last: %.2f\n", rag);
}

// FILE.png for the first frame, FILE-2.png, FILE-3.png ... for the frames after it.
std::string FramePath(const std::string& path, std::size_t frame) {
    if (frame == 0) return path;
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a directory and not to an extension. For the second
    // frame "out/page.png" gives "out/page-2.png", while "out.d/page" has no extension and gives
    // "out.d/page-2".
    const std::size_t at = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path.size() : dot;
    return path.substr(0, at) + "-" + std::to_string(frame + 1) + path.substr(at);
}

// Draws every frame of the document as PNG and/or PDF, as the picture asks; false when a file
// could not be written.
bool DrawFrames(host::Document& doc, const std::vector<const host::Frame*>& frames, const SamplePicture& picture) {
    bool ok = true;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        // An empty path is passed on as it is, because FramePath would turn it into "-2" for the
        // second frame and a format that wasn't asked for would get a name.
        const std::string png = picture.png.empty() ? std::string() : FramePath(picture.png, f);
        const std::string pdf = picture.pdf.empty() ? std::string() : FramePath(picture.pdf, f);
        // The call stands before "&& ok" so that the remaining frames are still written after one
        // has failed.
        ok = WriteFramePictures(doc, *frames[f], png, pdf) && ok;
    }
    return ok;
}

// The locale of a name or a number (decimal or 0x...); false for neither.
bool ParseLocale(const char* text, VXLocaleID* locale) {
    struct Named { const char* name; VXLocaleID id; };
    // The names are tried first and must match exactly, in lower case; everything else has to be a
    // number.
    for (Named n : {Named{"en", kLocaleEnglishUS}, Named{"de", kLocaleGerman},
                    Named{"ja", kLocaleJapanese}, Named{"zh", kLocaleChinese},
                    Named{"ar", kLocaleArabic}, Named{"he", kLocaleHebrew},
                    Named{"hi", kLocaleHindi}})
        if (std::strcmp(text, n.name) == 0) {
            *locale = n.id;
            return true;
        }
    char* end = nullptr;
    // Base 0 lets the prefix choose: "0x411" and "1041" are the same locale id, and a leading 0
    // alone means octal.
    unsigned long value = std::strtoul(text, &end, 0);
    // An empty text converts to 0 without an error, so it is tested for by itself. The limit
    // matters where unsigned long has 64 bits.
    if (!*text || *end || value > 0xFFFFFFFFul) return false;
    *locale = static_cast<VXLocaleID>(value);
    return true;
}


// "3.9" or "none"; false for neither.
bool ParseVersion(const char* text, std::optional<DataVersion>* version) {
    if (std::strcmp(text, "none") == 0) {
        // An empty version means that no version is written at all, which is different from an old
        // one.
        version->reset();
        return true;
    }
    int major = 0, minor = 0;
    char tail = 0;
    // The extra %c catches anything after the minor number: "3.9" fills two fields and passes,
    // "3.9x" fills three and "3" only one, and both fail.
    if (std::sscanf(text, "%d.%d%c", &major, &minor, &tail) != 2) return false;
    *version = DataVersion{major, minor};
    return true;
}

std::string VersionText(const std::optional<DataVersion>& v) {
    return v ? std::to_string(v->major) + "." + std::to_string(v->minor) : std::string("none");
}

// The strand is queried for its boss interface to reach the UID; the InterfacePtr releases it when
// the function returns.
VXUID TableStrandUID(host::Story& story) {
    InterfacePtr<IVXUnknown> strand(story.QueryStrand(kTQTableStrandClass, IID_IBOSS));
    return GetUIDRef(strand.get()).GetUID();
}

int Save(const std::string& path, const std::string& text, const std::optional<DataVersion>& version) {
    host::Document document;
    host::Story& story = document.NewStory();
    std::u16string units;
    // Each '|' becomes the carriage return that ends a paragraph, so "One.|Two.|" is a story of
    // two paragraphs. The other bytes become one unit each.
    for (char c : text) units.push_back(c == '|' ? u'\r' : static_cast<char16_t>(static_cast<unsigned char>(c)));
    story.SetText(units, nullptr, nullptr);
    // Versions before 4.0 set a paragraph's drop cap as an item of its own beside the text.
    const bool oldDropCap = !units.empty() && (!version || *version < DataVersion{4, 0});
    if (oldDropCap) document.NewLegacyDropCap(story, 0, 0, host::Rect{0.0, 0.0, 24.0, 18.0});
    host::SaveOptions options;
    // The version recorded and the table strands left out must go together: a save under the
    // module's present version keeps its strands, while an older one or none omits them.
    options.moduleVersion = version;
    // Older versions kept no table strand.
    options.omitTableStrands = !version || *version < host::kTQModuleDataVersion;
    std::string error;
    if (!host::SaveDocument(document, path, options, &error)) {
        std::fprintf(stderr, "tqrun: %s\n", error.c_str());
        return 1;
    }
    std::printf("saved %s: 1 story of %d paragraphs, module data %s%s%s\n", path.c_str(), story.GetParagraphCount(),
                VersionText(version).c_str(), options.omitTableStrands ? ", no table strands" : "",
                oldDropCap ? ", an old drop cap" : "");
    return 0;
}

int Open(const std::string& path) {
    // The conversion record, the command log and the update count outlast a single open, so their
    // state is taken first and compared afterwards. Taking the log here discards what was recorded
    // earlier, for instance by a save in the same run.
    host::ConversionRecord before = host::LastConversion();
    host::TakeCommandLog();
    const int updates = host::DocumentUpdateCount();
    std::string error;
    auto document = host::OpenDocument(path, &error);
    if (!document) {
        std::fprintf(stderr, "tqrun: %s\n", error.c_str());
        return 1;
    }
    std::printf("opened %s: %zu stories\n", path.c_str(), document->GetStories().size());
    const host::ConversionRecord after = host::LastConversion();
    const auto commands = host::TakeCommandLog();
    // Any one trace is enough: new progress steps, newly converted classes, a logged command or a
    // changed update count.
    const bool converted = after.progressSteps != before.progressSteps || after.converted != before.converted ||
                           !commands.empty() || host::DocumentUpdateCount() != updates;
    if (converted || !after.progressSteps.empty()) {
        // A document saved with no version has no number to show, and the empty optional makes
        // VersionText print "none".
        const std::optional<DataVersion> saved = after.hadVersion ? std::optional<DataVersion>(after.saved) : std::nullopt;
        std::printf("converted from module data %s to %d.%d:\n", VersionText(saved).c_str(),
                    host::kTQModuleDataVersion.major, host::kTQModuleDataVersion.minor);
        for (int32_t steps : after.progressSteps) std::printf("  progress steps announced: %d\n", steps);
        for (VXClassID c : after.converted) std::printf("  stories converted (class %u reported)\n", c);
        // Only two kinds of command are reported: a table strand added to a story, and an old drop
        // cap deleted. Other commands in the log still make the open count as a conversion but
        // print no row.
        for (const host::CommandRecord& c : commands)
            if (c.command == kAddStrandCmdBoss && c.classData == kTQTableStrandClass)
                std::printf("  table strand added to story %u\n", c.item.GetUID());
            else if (c.command == host::kLegacyDropCapDeleteCmdBoss)
                std::printf("  old drop cap %u handed over to its paragraph\n", c.item.GetUID());
        if (host::DocumentUpdateCount() != updates) std::printf("  root object updated\n");
    }
    for (const auto& story : document->GetStories()) {
        std::printf("  story %u: %d paragraphs, %d characters, table strand %u\n", story->GetUID(),
                    story->GetParagraphCount(), story->GetLength(), TableStrandUID(*story));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string modulePath = TQ_MODULE_PATH;
    std::string composerName, documentPath;
    double width = 0.0;
    SamplePicture picture;
    std::string savePath, openPath;
    std::string text = "A first paragraph.|A second one.|";
    // Without --older a save uses the module's present version; "--older none" empties this
    // optional.
    std::optional<DataVersion> saveVersion = host::kTQModuleDataVersion;
    std::optional<EditSpec> edit;
    std::optional<tqrun::PreviewSpec> preview;
    std::vector<std::string> overrides;
    // An option that takes a value is matched only if another argument follows. As the last
    // argument it falls through to the unknown argument branch and ends with status 2.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--module") == 0 && i + 1 < argc) {
            modulePath = argv[++i];
        } else if (std::strcmp(argv[i], "--locale") == 0 && i + 1 < argc) {
            VXLocaleID locale = 0;
            if (!ParseLocale(argv[++i], &locale)) {
                // The index has moved on by now, so the value is printed and not the option's
                // name.
                std::fprintf(stderr, "%s: unknown locale '%s'\n", argv[0], argv[i]);
                return 2;
            }
            // The locale takes effect while the arguments are still being read, so it is in place
            // before the module is loaded and before a default composer is looked up.
            WLocaleSetting::SetLocale(locale);
        } else if (std::strcmp(argv[i], "--composer") == 0 && i + 1 < argc) {
            composerName = argv[++i];
        } else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
            picture.png = argv[++i];
        } else if (std::strcmp(argv[i], "--pdf") == 0 && i + 1 < argc) {
            picture.pdf = argv[++i];
        } else if (std::strcmp(argv[i], "--sample") == 0 && i + 1 < argc) {
            picture.sample = argv[++i];
        } else if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc) {
            savePath = argv[++i];
        } else if (std::strcmp(argv[i], "--open") == 0 && i + 1 < argc) {
            openPath = argv[++i];
        } else if (std::strcmp(argv[i], "--text") == 0 && i + 1 < argc) {
            text = argv[++i];
        } else if (std::strcmp(argv[i], "--older") == 0 && i + 1 < argc) {
            if (!ParseVersion(argv[++i], &saveVersion)) {
                std::fprintf(stderr, "%s: not a version '%s'\n", argv[0], argv[i]);
                return 2;
            }
        } else if (std::strcmp(argv[i], "--edit") == 0 && i + 1 < argc) {
            // Emplacing first gives ParseEdit an object to fill, and a repeated --edit starts from
            // a fresh one instead of mixing with the earlier edit.
            edit.emplace();
            if (!ParseEdit(argv[++i], &*edit)) {
                std::fprintf(stderr, "%s: not an edit '%s' (POS+TEXT or POS-COUNT)\n", argv[0], argv[i]);
                return 2;
            }
        } else if (std::strcmp(argv[i], "--preview") == 0 && i + 1 < argc) {
            preview.emplace();
            // Text that isn't a number gives 0, which PreviewDocumentLine refuses with status 2,
            // since lines count from 1.
            preview->line = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--set") == 0 && i + 1 < argc) {
            overrides.emplace_back(argv[++i]);
        } else if (std::strcmp(argv[i], "--width") == 0 && i + 1 < argc) {
            // Text that isn't a number gives 0, which leaves the frames' own widths in force.
            width = std::strtod(argv[++i], nullptr);
        } else if (argv[i][0] != '-' && documentPath.empty()) {
            documentPath = argv[i];
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage(argv[0]);
            return 0;
        } else {
            std::fprintf(stderr, "%s: unknown argument '%s'\n", argv[0], argv[i]);
            PrintUsage(argv[0]);
            return 2;
        }
    }

    // The session is declared before the module. Locals are destroyed in reverse order, so the
    // module goes first and the session is there for as long as the module is loaded.
    host::SessionScope session;
    std::string error;
    auto module = host::Module::Load(modulePath, &error);
    if (!module) {
        std::fprintf(stderr, "%s: cannot load the module: %s\n", argv[0], error.c_str());
        return 1;
    }
    // Saving and opening need no composer and take precedence over a document on the command line.
    // With both options the save comes first and the open follows only if it worked, so one run
    // can write a document and read it back.
    if (!savePath.empty() || !openPath.empty()) {
        int result = savePath.empty() ? 0 : Save(savePath, text, saveVersion);
        if (result == 0 && !openPath.empty()) result = Open(openPath);
        return result;
    }
    if (!documentPath.empty()) {
        tqrun::DocumentSpec spec;
        std::string problem;
        if (!tqrun::ReadDocument(documentPath, &spec, &problem)) {
            std::fprintf(stderr, "%s: %s\n", argv[0], problem.c_str());
            return 2;
        }
        // A width given on the command line replaces that of every frame in the document, whatever
        // the document says.
        if (width > 0.0)
            for (tqrun::FrameSpec& frame : spec.frames) frame.width = width;
        // The composer is settled in three steps: the command line, then the document, then the
        // default. If the last gives no name either, CreateComposer is asked for an empty one.
        if (composerName.empty()) composerName = spec.composer;
        if (composerName.empty()) composerName = host::DefaultComposerName();
        if (preview) {
            // The overrides and the picture's path are copied only now, as --set and --png may
            // stand before or after --preview. Without --preview the overrides go unused.
            preview->settings = overrides;
            preview->png = picture.png;
        }
        return ComposeDocument(spec, composerName, edit, picture, preview);
    }
    auto implementations = module->Implementations();
    std::printf("%s registered %zu implementations:\n", modulePath.c_str(), implementations.size());
    // The module's entries carry ids; the names come from the object model, and an id it has no
    // name for is printed as "(unknown)".
    const host::ObjectModel& model = host::ObjectModel::Instance();
    for (const host::ImplementationRef& entry : implementations) {
        std::string name = model.ImplementationName(entry->id);
        std::printf("  0x%04X  %s\n", entry->id, name.empty() ? "(unknown)" : name.c_str());
    }
    const VXLocaleID locale = WLocaleSetting::GetLocale();
    std::printf("composers (locale 0x%04X):\n", locale);
    for (const host::ComposerEntry& composer : host::ListComposers())
        std::printf("  %s%s\n", composer.name.c_str(), composer.isDefault ? "  (default)" : "");
    const std::string byDefault = host::DefaultComposerName();
    std::printf("default composer: %s\n", byDefault.empty() ? "none" : byDefault.c_str());
    // The name is passed on as it was given, so it stays empty without --composer, even though the
    // default has just been printed.
    picture.composer = composerName;
    // The sample is drawn only when a picture was asked for, and the result of that drawing
    // becomes the exit status; the plain listing ends with 0.
    if (!picture.png.empty() || !picture.pdf.empty()) return WriteSamplePicture(picture);
    return 0;
}
