// Stands in for the Japanese paragraph composer until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_IMPLEMENTATION(ParagraphComposer_J, kParagraphComposerJImpl)
