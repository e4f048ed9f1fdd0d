#pragma once
// Translation between the host's bidi class numbering (NQBidiClass) and ICU's UCharDirection.

#include "NQCharacterProperties.h"

#include <unicode/uchar.h>

namespace host::textservices {

NQBidiClass BidiClassFromICU(UCharDirection direction);
UCharDirection BidiClassToICU(int32_t bidiClass);  // out of range: U_OTHER_NEUTRAL

}  // namespace host::textservices
