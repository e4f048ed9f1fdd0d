#pragma once
// The host's default kinsoku table, after JIS X 4051 and JLREQ: characters that may not start a
// line (closing brackets, hyphens, dividing punctuation, middle dots, full stops, commas, iteration
// marks, the prolonged sound mark, small kana, and their Western counterparts), characters that
// may not end a line (opening brackets), characters that may hang past the line end (commas and
// full stops), and characters that are not split when two of them meet (dashes and leaders).

namespace host::japanese {

bool IsLineStartProhibited(char32_t c);
bool IsLineEndProhibited(char32_t c);
bool IsHangingCharacter(char32_t c);
bool IsInseparable(char32_t c);

}  // namespace host::japanese
