/*
 * Runs the host's compose and rebuild requests through the embedded engine. Each call wraps its
 * request in a helper on the stack that lasts only for that call. Recompose first refreshes the
 * paragraph's bullet or number text, so the engine composes with current text; the rebuild paths
 * skip that step but must set the shaper id before the engine runs.
 */
#include "plugin/ParagraphComposerImpl.h"

#include "IComposeAttributes.h"
#include "IComposeRequest.h"
#include "IComposeScanner.h"
#include "IRebuildRequest.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "VXAssert.h"
#include "VXImplementationIDs.h"
#include "plugin/TQFactory.h"
#include "znte/ZNTEComposeHelpers.h"
#include "znte/ZNTERebuildHelper.h"

void ParagraphComposerImpl::PrepareRecompose(IComposeRequest* request) {
    if (!request) return;
    const int32_t paragraphStart = request->GetParagraphStart();
    ::IComposeScanner* scanner = request->GetComposeScanner();
    // Only a compose from the paragraph's start refreshes the text; one that begins further in
    // leaves it alone.
    if (request->GetComposeStart() != paragraphStart) return;
    const int32_t textLength = request->GetTextLength();
    InterfacePtr<IBulletNumberUtils> utils(
        static_cast<IBulletNumberUtils*>(UtilsBoss::QueryUtils(IID_IBULLETNUMBERUTILS)));
    if (!utils) return;
    // With a text length of 10, a paragraph starting at 9 holds just the last character, and its
    // bullet text is updated without looking at its style.
    if (paragraphStart == textLength - 1) {
        // The story's final paragraph, holding only its end mark.
        utils->UpdateBulletText(scanner, paragraphStart, 0);
        return;
    }
    InterfacePtr<IBulletNumberAttributes> bullets(
        scanner ? scanner->GetDrawingStyle(paragraphStart, 0, 0) : nullptr,
        IID_IBULLETNUMBERATTRIBUTES);
    const int32_t type = bullets ? bullets->GetBulletNumberType() : 0;
    // Type 2 is renumbered on every compose from the start, whereas other types, including 0 for
    // missing attributes, are updated only when the request asks for it.
    if (type == 2) utils->UpdateNumbering(scanner, paragraphStart, 0);
    else if (request->GetUpdateNumbering() != 0) utils->UpdateBulletText(scanner, paragraphStart, 0);
}

bool ParagraphComposerImpl::Recompose(IComposeRequest* request) {
    PrepareRecompose(request);
    ZNTE_RecomposeHelper helper(request);
    return fEngine.Recompose(&helper);
}

bool16 ParagraphComposerImpl::Rebuild(IRebuildRequest* request) {
    ZNTE_RebuildHelper helper(request);
    // The engine reads the shaper the line was set with from its first question on.
    helper.SetShaperId(request ? request->GetShaperId() : 0xFFFFFFFF);
    const bool rebuilt = fEngine.RebuildLine(&helper);
    // The engine's rebuild composer lived on the entry's stack.
    helper.ForgetComposer();
    return rebuilt ? 1 : 0;
}

// Follows the same order as Rebuild, with the overrides and flags passed straight to the engine's
// preview entry.
uint32_t ParagraphComposerImpl::RebuildPreview(IRebuildRequest* request, const AttributeBossList* overrides,
                                               uint16_t flags) {
    ZNTE_RebuildHelper helper(request);
    helper.SetShaperId(request ? request->GetShaperId() : 0xFFFFFFFF);
    const bool rebuilt = fEngine.RebuildLinePreview(&helper, overrides, flags);
    helper.ForgetComposer();
    return rebuilt ? 1 : 0;
}

FactoryRecord ParagraphComposerImpl_Registration() {
    return TQFactory<ParagraphComposerImpl>::Record(kParagraphComposerImpl);
}
// Each record pairs a class with its own implementation id; the class's constructor fixes the
// composer kind and line policy, so a mismatched pair would register the wrong composer under that
// id.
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
