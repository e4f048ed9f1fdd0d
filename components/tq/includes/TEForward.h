#pragma once
// Forward declarations of the text-engine interfaces and of the engine types they pass, and the
// plain records the host bridge fills (TERecords.h). TEInterfaces.h has the full set.

#include "TERecords.h"

namespace TE {
class UTF16String;

// Records of this interface layer (TEInterfaceRecords.h).
struct RuleInfo;
struct NestedLineStyle;
struct FeatureValue;
struct KernPosition;
struct WordRange;
struct CalculatedTextResult;

// The host's font handle, opaque to the engine: handed to the shaping engine and compared.
using FontHandle = const void*;
// A host wax run, opaque to the engine: the wax builder hands it to the context that wrote it,
// and the context to its adorners.
class IWaxRun;

class IRecomposeHelper;
class IRebuildHelper;
class IComposeHelperBase;
class ITextOptions;
class IInlineGraphicHandler;
class IFootnoteHandler;
class ICalculatedTextUtils;
class IComposeScanner;
class ITextIterator;
class IWaxLine;
class IWaxBuilder;
class IDrawingStyle;
class IBNDrawingStyle;
class ICompositionStyle;
class IJustificationStyle;
class IHyphenationStyle;
class IDrawingStyleYV;
class IGridRelatedStyle;
class IVerticalRelatedStyle;
class IWarichuStyle;
class IKentenRubyStyle;
class IMojikumiStyle;
class IFont;
class IFontInstance;
class IFontMetricsTable;
class IOutlineInfo;
class ILanguage;
class IMojikumiTable;
class IKinsokuTable;
class IHyphenationService;
class IHyphenatedWord;
class IPairKerning;
class IEdgeAlignment;
}  // namespace TE

// Engine types that other parts of the module define; the interfaces pass them by pointer or
// reference only.
class ComposeContext;
class LineRecord;
class TQ_Composer;
class TQ_RebuildComposer;
class TEInputOutputMapping;
struct ShapedGlyph;
struct TextRun;
struct TextRunPosition;
struct InlineObjectRecord;  // {u32 owned-item id, f64 advance} of an inline object in a layout
