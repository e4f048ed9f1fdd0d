// Stands in for the story strand's paste piece until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_IMPLEMENTATION(TQTable_PastePiece, kTQTablePastePieceImpl)
