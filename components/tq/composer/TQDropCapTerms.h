#pragma once
// What line pricing, frame fitting and the line export read of the paragraph's current drop cap
// (the settings' fCurrentDropCap). Without one (null) each answers as if it took no room.

#include <cstdint>

class Context_Dropcap;
struct RunMetrics;

namespace TQDropCap {
double Width(const Context_Dropcap* dropCap);
int32_t Characters(const Context_Dropcap* dropCap);
bool SizeDiffers(const Context_Dropcap* dropCap);
// The metrics the first line takes from the drop cap; null when it has none.
const RunMetrics* ReferenceMetrics(const Context_Dropcap* dropCap);
// The settings that point to the drop cap are going away; it must not reach them again.
void ForgetSettings(Context_Dropcap* dropCap);
}  // namespace TQDropCap
