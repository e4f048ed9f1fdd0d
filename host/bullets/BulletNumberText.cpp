// Generated bullet and number texts.
#include "bullets/BulletNumberText.h"

#include "IComposeAttributes.h"
#include "IComposeScanner.h"
#include "InterfacePtr.h"
#include "attributes/AttributeSet.h"
#include "text/ComposeScanner.h"

#include <string>
#include <vector>

namespace host {
namespace {

// What numbering reads of a paragraph: its kind, list and level.
struct Numbering {
    int32_t type = 0;
    uint32_t list = 0;
    int32_t level = 0;
};

Numbering NumberingAt(::IComposeScanner& scanner, int32_t position, IBulletNumberAttributes** attributes = nullptr) {
    Numbering out;
    IVXUnknown* style = scanner.GetDrawingStyle(position, 0, 0);  // borrowed
    InterfacePtr<IBulletNumberAttributes> bn(style, IID_IBULLETNUMBERATTRIBUTES);
    if (!bn) return out;
    out.type = bn->GetBulletNumberType();
    if (const attributes::AttributeSet* set = attributes::AttributeSet::From(style)) {
        out.list = set->Values().numberingList;
        out.level = set->Values().numberingLevel;
    }
    if (attributes) *attributes = bn.forget();
    return out;
}

// The starts of the paragraphs up to and including the one that holds the position (to the
// story's end when `position` is past it).
std::vector<int32_t> ParagraphStarts(::IComposeScanner& scanner, int32_t position) {
    std::vector<int32_t> starts = {0};
    int32_t at = 0;
    while (at < position) {
        int32_t count = 0;
        TextChunk chunk = scanner.GetTextChunk(at, false, &count);
        if (count <= 0 || !chunk.begin) break;
        for (int32_t i = 0; i < count && at + i < position; ++i)
            if (chunk.begin[i] == u'\r') starts.push_back(at + i + 1);
        at += count;
    }
    return starts;
}

WideString NumberText(int32_t number) {
    WideString text;
    for (char c : std::to_string(number) + ".") text.Append(static_cast<char32_t>(c));
    text.Append(U'\t');
    return text;
}

// The paragraph strand of the scanner's story, where the generated texts are kept.
ParagraphStrand* StrandOf(::IComposeScanner& scanner) {
    auto* own = dynamic_cast<ComposeScanner*>(&scanner);
    if (!own) return nullptr;
    InterfacePtr<IParagraphStrand> strand(static_cast<IParagraphStrand*>(
        own->GetStory().QueryStrand(kParagraphStrandClass, IID_IPARAGRAPHSTRAND)));
    return dynamic_cast<ParagraphStrand*>(strand.get());
}

// The start of the paragraph that holds the position.
int32_t ParagraphStartOf(::IComposeScanner& scanner, int32_t position) {
    return ParagraphStarts(scanner, position).back();
}

}  // namespace

int32_t ParagraphNumber(::IComposeScanner& scanner, int32_t position) {
    const Numbering self = NumberingAt(scanner, position);
    if (self.type != 2) return 0;
    const std::vector<int32_t> starts = ParagraphStarts(scanner, position);
    int32_t number = 1;
    for (size_t k = starts.size() - 1; k-- > 0;) {
        const Numbering before = NumberingAt(scanner, starts[k]);
        if (before.type != 2) break;  // a paragraph without numbering ends every list
        if (before.list != self.list) continue;
        if (before.level < self.level) break;
        if (before.level == self.level) ++number;
    }
    return number;
}

WideString BulletNumberText(::IComposeScanner& scanner, int32_t position) {
    IBulletNumberAttributes* raw = nullptr;
    const Numbering self = NumberingAt(scanner, position, &raw);
    InterfacePtr<IBulletNumberAttributes> bn(raw);
    WideString text;
    if (self.type == 1 && bn && bn->GetBulletRepresentation() != 0) {
        text.Append(static_cast<char32_t>(bn->GetBulletValue()));
        text.Append(U'\t');
    } else if (self.type == 2) {
        text = NumberText(ParagraphNumber(scanner, position));
    }
    return text;
}

void UpdateNumbering(::IComposeScanner& scanner, int32_t position) {
    ParagraphStrand* strand = StrandOf(scanner);
    const Numbering self = NumberingAt(scanner, position);
    if (!strand || self.type != 2) return;
    const int32_t length = dynamic_cast<ComposeScanner&>(scanner).GetStory().GetLength();
    const int32_t start = ParagraphStartOf(scanner, position);
    // The paragraph and every later one of its list.
    for (int32_t p : ParagraphStarts(scanner, length)) {
        if (p < start || p >= length) continue;
        const Numbering at = NumberingAt(scanner, p);
        if (at.type == 2 && at.list == self.list) strand->SetGeneratedText(p, NumberText(ParagraphNumber(scanner, p)));
    }
}

void UpdateBulletText(::IComposeScanner& scanner, int32_t position) {
    if (ParagraphStrand* strand = StrandOf(scanner)) {
        const int32_t start = ParagraphStartOf(scanner, position);
        strand->SetGeneratedText(start, BulletNumberText(scanner, start));
    }
}

WideString GeneratedText(::IComposeScanner& scanner, int32_t position) {
    // A bullet's text depends on its own paragraph alone; a number's is kept as last updated.
    ParagraphStrand* strand = NumberingAt(scanner, position).type == 2 ? StrandOf(scanner) : nullptr;
    if (strand) {
        if (const WideString* stored = strand->GeneratedTextAt(ParagraphStartOf(scanner, position))) return *stored;
    }
    return BulletNumberText(scanner, position);
}

}  // namespace host
