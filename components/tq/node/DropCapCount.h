#pragma once
// Which characters a drop cap takes: the count the paragraph asks for, passing over characters it
// takes without counting, ending before a paragraph end or the end of the text, and extended over
// the spaces, combining marks and the rest of a grapheme cluster that follow; and which script
// the first deciding character gives the drop cap.

#include <cstdint>

// What the count reads of the paragraph and hands back for measuring. The drop cap context
// implements it over its run cache and request.
class DropCapCharacters {
public:
    // The code point at a story position; 0 at the end of the text.
    virtual uint32_t CharAt(uint32_t position) = 0;
    // Whether the U+FFFC at the position is an inline object that is no visible character.
    virtual bool IsReportedObject(uint32_t position) = 0;
    // The host's complex-script class of a character (property 11): 9 to 22 for a complex script,
    // anything else for none. Asked only for the complex-script composer.
    virtual uint16_t ComplexScriptProperty(uint32_t codePoint) = 0;
    // How many more characters the drop cap takes from the position to end at a cluster end.
    virtual int32_t CountToClusterEnd(uint32_t position) = 0;
    // A counted character whose ink the drop cap measures; `first` for the first one.
    virtual void Measure(uint32_t codePoint, uint32_t position, bool first) = 0;

protected:
    ~DropCapCharacters() = default;
};

struct DropCapCount {
    uint32_t start = 0;        // the first drop-cap position
    uint32_t charCount = 0;    // characters taken (0: the drop cap takes nothing)
    uint32_t extraChars = 0;   // taken beyond the count asked for
    int32_t scriptClass = 0;   // a DropCapScriptClass
};

// Counts from `start` the `asked` characters of a drop cap for the composer kind.
DropCapCount CountDropCapCharacters(DropCapCharacters& text, uint32_t start, uint32_t asked, uint32_t composerKind);
