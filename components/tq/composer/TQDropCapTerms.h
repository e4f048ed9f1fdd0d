#pragma once
// What line pricing, frame fitting and the line export read of the paragraph's drop cap. The
// drop cap context is not built yet: while none is current (the settings' fCurrentDropCap is
// null, as it always is today) none of these is asked; asked all the same, each asserts and
// answers as if the drop cap took no room.

#include <cstdint>

class Context_Dropcap;
struct RunMetrics;

namespace TQDropCap {
double Width(const Context_Dropcap* dropCap);
int32_t Characters(const Context_Dropcap* dropCap);
bool SizeDiffers(const Context_Dropcap* dropCap);
// The metrics the first line takes from the drop cap; null when it has none.
const RunMetrics* ReferenceMetrics(const Context_Dropcap* dropCap);
}  // namespace TQDropCap
