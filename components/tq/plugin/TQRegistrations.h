#pragma once
// The registration record of each implementation the module offers the host. Each class's own
// source defines its function, for example
//   FactoryRecord TQTableMasterCache_Registration() {
//       return TQFactory<TQTableMasterCache>::Record(kTQTableMasterCacheImpl);
//   }
// (TQFactory.h; the strands pass their stream functions as well). The order of registration is
// kept in TQPlugInEntry.cpp.

#include "publiclib/plugins/PlugIn.h"

FactoryRecord TQTableMasterCache_Registration();
FactoryRecord ParagraphComposer_J_Registration();
FactoryRecord TQJComposerService_Registration();
FactoryRecord SinglelineComposer_J_Registration();
FactoryRecord TQJSinglelineService_Registration();
FactoryRecord ParagraphComposer_Qelto_Registration();
FactoryRecord TQQeltoComposerService_Registration();
FactoryRecord SinglelineComposer_Qelto_Registration();
FactoryRecord TQQeltoSinglelineService_Registration();
FactoryRecord ParagraphComposerImpl_Registration();
FactoryRecord TQComposerService_Registration();
FactoryRecord SinglelineComposer_Registration();
FactoryRecord TQSinglelineService_Registration();
FactoryRecord TQCloseDocResponder_Registration();
FactoryRecord TQNewStoryRespService_Registration();
FactoryRecord TQNewStoryResponder_Registration();
FactoryRecord TQPhase2Conversion_Registration();
FactoryRecord TQStartupShutdown_Registration();
FactoryRecord TQTableAttrStrand_Registration();
FactoryRecord TQTableStrand_Registration();
FactoryRecord TQTable_PastePiece_Registration();
FactoryRecord CompositionUtils_Registration();
FactoryRecord BNTextAdornmentData_Registration();
