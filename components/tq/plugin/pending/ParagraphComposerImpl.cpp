// Stands in for the standard paragraph composer until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_IMPLEMENTATION(ParagraphComposerImpl, kParagraphComposerImpl)
