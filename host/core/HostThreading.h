#pragma once
// The stand-in host's side of the threading helpers.

namespace host {

// Makes the calling thread the host's main thread; the session calls it when it initialises.
void MarkMainThread();

}  // namespace host
