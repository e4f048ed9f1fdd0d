// Stands in for the complex-script paragraph composer until it is built.

#include "plugin/TQPendingImplementation.h"

TQ_PENDING_IMPLEMENTATION(ParagraphComposer_Qelto, kParagraphComposerQeltoImpl)
