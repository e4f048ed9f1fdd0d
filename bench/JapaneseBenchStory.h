#pragma once
// The Japanese story the benches set: IPAMincho 10 pt justified, in one column 250 wide that is
// tall enough for every line, in a session of its own with the host's assertions kept quiet.

#include "attributes/AttributeSet.h"
#include "core/HostAssert.h"
#include "core/Session.h"
#include "layout/Document.h"

#include <string>

namespace bench {

inline host::attributes::TextAttributes Mincho() {
    host::attributes::TextAttributes v;
    v.fontFamily = "IPAMincho";
    v.fontStyle = "Regular";
    v.pointSize = 10.0;
    v.alignment = 4;
    return v;
}

// At least `count` characters of kanji and kana, ten to a sentence.
inline std::u16string JapaneseText(size_t count) {
    const std::u16string unit = u"\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\u3092\u7D44\u3080\u3002";
    std::u16string text;
    while (text.size() < count) text += unit;
    return text;
}

struct JapaneseStory {
    explicit JapaneseStory(double height) : frame(doc.NewFrame(page, host::Rect{50, 50, height, 250}, 1, 0.0)) {
        host::SetAssertionsPrinted(false);
        doc.AddToChain(story, frame);
    }
    ~JapaneseStory() {
        story.SetText(u"", nullptr, nullptr);
        host::TakeAssertions();
        host::SetAssertionsPrinted(true);
    }
    JapaneseStory(const JapaneseStory&) = delete;
    JapaneseStory& operator=(const JapaneseStory&) = delete;

    host::SessionScope session;
    host::Document doc{"bench"};
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    host::Frame& frame;
};

}  // namespace bench
