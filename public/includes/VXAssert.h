#pragma once
// The host's assertion routine: reports a failed consistency check with its message, source file
// and line, then lets processing continue.

#define VX_EXPORT __attribute__((visibility("default")))

VX_EXPORT void VXAssertFailed(const char* message, const char* file, int line);

// Reports `message` when `condition` is false; evaluates to the condition.
#define VX_ASSERT(condition, message) \
    ((condition) ? true : (VXAssertFailed((message), __FILE__, __LINE__), false))
// Reports with an explicit source name and line, for checks whose texts name a fixed source.
#define VX_ASSERT_AT(condition, message, file, line) \
    ((condition) ? true : (VXAssertFailed((message), (file), (line)), false))
