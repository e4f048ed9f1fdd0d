/*
 * Decides which characters may not start or end a line, may hang or may not be separated, by
 * combining the shared character classes.
 */
#include "japanese/KinsokuTable.h"

#include "japanese/JapaneseCharacters.h"

namespace host::japanese {

bool IsLineStartProhibited(char32_t c) {
    using namespace chars;
    return IsClosing(c) || IsHyphen(c) || IsExclamation(c) || IsMiddleDot(c) || IsFullStop(c) || IsComma(c) ||
           IsSmallKana(c) || IsIterationOrProlonged(c) || IsWesternNoLineStart(c);
}

bool IsLineEndProhibited(char32_t c) {
    return chars::IsOpening(c) || chars::In(c, {U'(', U'[', U'{'});
}

// Adds the ASCII comma and full stop, which the shared classes leave out.
bool IsHangingCharacter(char32_t c) { return chars::IsComma(c) || chars::IsFullStop(c) || c == U',' || c == U'.'; }

bool IsInseparable(char32_t c) { return chars::IsInseparable(c); }

}  // namespace host::japanese
