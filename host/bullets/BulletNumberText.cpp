// Generated bullet and number texts.
#include "bullets/BulletNumberText.h"

#include "IComposeAttributes.h"
#include "IComposeScanner.h"
#include "InterfacePtr.h"

#include <string>
#include <vector>

namespace host {
namespace {

int32_t TypeAt(::IComposeScanner& scanner, int32_t position, IBulletNumberAttributes** attributes = nullptr) {
    IVXUnknown* style = scanner.GetDrawingStyle(position, 0, 0);  // borrowed
    InterfacePtr<IBulletNumberAttributes> bn(style, IID_IBULLETNUMBERATTRIBUTES);
    if (!bn) return 0;
    const int32_t type = bn->GetBulletNumberType();
    if (attributes) *attributes = bn.forget();
    return type;
}

// The starts of the paragraphs up to and including the one that holds the position.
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

}  // namespace

WideString BulletNumberText(::IComposeScanner& scanner, int32_t position) {
    IBulletNumberAttributes* raw = nullptr;
    const int32_t type = TypeAt(scanner, position, &raw);
    InterfacePtr<IBulletNumberAttributes> bn(raw);
    WideString text;
    if (type == 1 && bn && bn->GetBulletRepresentation() != 0) {
        text.Append(static_cast<char32_t>(bn->GetBulletValue()));
        text.Append(U'\t');
    } else if (type == 2) {
        std::vector<int32_t> starts = ParagraphStarts(scanner, position);
        int number = 1;
        for (size_t k = starts.size() - 1; k-- > 0 && TypeAt(scanner, starts[k]) == 2;) ++number;
        for (char c : std::to_string(number) + ".") text.Append(static_cast<char32_t>(c));
        text.Append(U'\t');
    }
    return text;
}

}  // namespace host
