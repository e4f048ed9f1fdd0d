/*
 * Unwraps engine adapters to the host objects behind them; the language goes through a checked
 * cast, so foreign implementations yield null.
 */
#include "utils/TQHostObjects.h"

#include "znte/ZNTEDrawingStyle.h"
#include "znte/ZNTELanguage.h"

IDrawingStyleAttributes* TQHostStyleOf(TE::IDrawingStyle* style) { return ZNTE_DrawingStyle::GetHostStyle(style); }

IHostLanguage* TQHostLanguageOf(TE::ILanguage* language) {
    auto* adapter = dynamic_cast<ZNTE_Language*>(language);
    return adapter ? adapter->Host() : nullptr;
}
