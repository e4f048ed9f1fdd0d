// The class names of the module's implementations, for the host's listings.

#include "VXImplementationIDs.h"
#include "core/ObjectModel.h"

namespace host {
namespace {

// The constructor does all the work: the one object defined along with the struct has static
// storage, so the names are handed over during static initialisation, without a call from
// elsewhere. The order against statics of other source files is not fixed, so nothing here may
// rely on one of them being ready.
struct ModuleImplementationNames {
    ModuleImplementationNames() {
        // The names are string literals, so their pointers stay valid for the whole run. They
        // cannot be derived from the constants: kTQTablePastePieceImpl, for one, is listed as
        // TQTable_PastePiece.
        static constexpr struct {
            VXImplementationID id;
            const char* name;
        } kNames[] = {
            {kTQTableMasterCacheImpl, "TQTableMasterCache"},
            {kParagraphComposerJImpl, "ParagraphComposer_J"},
            {kTQJComposerServiceImpl, "TQJComposerService"},
            {kSinglelineComposerJImpl, "SinglelineComposer_J"},
            {kTQJSinglelineServiceImpl, "TQJSinglelineService"},
            {kParagraphComposerQeltoImpl, "ParagraphComposer_Qelto"},
            {kTQQeltoComposerServiceImpl, "TQQeltoComposerService"},
            {kSinglelineComposerQeltoImpl, "SinglelineComposer_Qelto"},
            {kTQQeltoSinglelineServiceImpl, "TQQeltoSinglelineService"},
            {kParagraphComposerImpl, "ParagraphComposerImpl"},
            {kTQComposerServiceImpl, "TQComposerService"},
            {kSinglelineComposerImpl, "SinglelineComposer"},
            {kTQSinglelineServiceImpl, "TQSinglelineService"},
            {kTQCloseDocResponderImpl, "TQCloseDocResponder"},
            {kTQNewStoryRespServiceImpl, "TQNewStoryRespService"},
            {kTQNewStoryResponderImpl, "TQNewStoryResponder"},
            {kTQPhase2ConversionImpl, "TQPhase2Conversion"},
            {kTQStartupShutdownImpl, "TQStartupShutdown"},
            {kTQTableAttrStrandImpl, "TQTableAttrStrand"},
            {kTQTableStrandImpl, "TQTableStrand"},
            {kTQTablePastePieceImpl, "TQTable_PastePiece"},
            {kCompositionUtilsImpl, "CompositionUtils"},
            {kBNTextAdornmentDataImpl, "BNTextAdornmentData"},
        };
        // This attaches names only and registers no factory; an ID without a row gets no name
        // here.
        for (const auto& entry : kNames) ObjectModel::Instance().NameImplementation(entry.id, entry.name);
    }
} kModuleImplementationNames;

}  // namespace
}  // namespace host
