#include "plugin/ParagraphComposerImpl.h"

#include "IComposeAttributes.h"
#include "IComposeRequest.h"
#include "IComposeScanner.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "VXAssert.h"
#include "VXImplementationIDs.h"
#include "plugin/TQFactory.h"
#include "znte/ZNTEComposeHelpers.h"

void ParagraphComposerImpl::PrepareRecompose(IComposeRequest* request) {
    if (!request) return;
    const int32_t paragraphStart = request->GetParagraphStart();
    ::IComposeScanner* scanner = request->GetComposeScanner();
    if (request->GetComposeStart() != paragraphStart) return;
    const int32_t textLength = request->GetTextLength();
    InterfacePtr<IBulletNumberUtils> utils(
        static_cast<IBulletNumberUtils*>(UtilsBoss::QueryUtils(IID_IBULLETNUMBERUTILS)));
    if (!utils) return;
    if (paragraphStart == textLength - 1) {
        // The story's final paragraph, holding only its end mark.
        utils->UpdateBulletText(scanner, paragraphStart, 0);
        return;
    }
    InterfacePtr<IBulletNumberAttributes> bullets(
        scanner ? scanner->GetDrawingStyle(paragraphStart, 0, 0) : nullptr,
        IID_IBULLETNUMBERATTRIBUTES);
    const int32_t type = bullets ? bullets->GetBulletNumberType() : 0;
    if (type == 2) utils->UpdateNumbering(scanner, paragraphStart, 0);
    else if (request->GetUpdateNumbering() != 0) utils->UpdateBulletText(scanner, paragraphStart, 0);
}

bool ParagraphComposerImpl::Recompose(IComposeRequest* request) {
    PrepareRecompose(request);
    ZNTE_RecomposeHelper helper(request);
    return fEngine.Recompose(&helper);
}

bool16 ParagraphComposerImpl::Rebuild(IRebuildRequest*) {
    // Filling a line that was set before takes the wax builder, which this module does not
    // offer yet: the line is left as it is.
    VX_ASSERT(false, "ParagraphComposerImpl::Rebuild: not built yet");
    return 0;
}

uint32_t ParagraphComposerImpl::RebuildPreview(IRebuildRequest*, const AttributeBossList*, uint16_t) {
    VX_ASSERT(false, "ParagraphComposerImpl::RebuildPreview: not built yet");
    return 0;
}

FactoryRecord ParagraphComposerImpl_Registration() {
    return TQFactory<ParagraphComposerImpl>::Record(kParagraphComposerImpl);
}
FactoryRecord SinglelineComposer_Registration() {
    return TQFactory<SinglelineComposer>::Record(kSinglelineComposerImpl);
}
FactoryRecord ParagraphComposer_J_Registration() {
    return TQFactory<ParagraphComposer_J>::Record(kParagraphComposerJImpl);
}
FactoryRecord SinglelineComposer_J_Registration() {
    return TQFactory<SinglelineComposer_J>::Record(kSinglelineComposerJImpl);
}
FactoryRecord ParagraphComposer_Qelto_Registration() {
    return TQFactory<ParagraphComposer_Qelto>::Record(kParagraphComposerQeltoImpl);
}
FactoryRecord SinglelineComposer_Qelto_Registration() {
    return TQFactory<SinglelineComposer_Qelto>::Record(kSinglelineComposerQeltoImpl);
}
