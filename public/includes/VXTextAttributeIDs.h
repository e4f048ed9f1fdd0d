#pragma once
// Interface ids of the host's text attributes, fonts, languages and Japanese tables. Ids that
// a plug-in passes are those of the host's published interfaces; the stand-in host's own choices
// lie at 0x7F0200 and above (host/README.md lists them).

#include "IVXUnknown.h"

#include <cstdint>

// The host's 16-bit boolean: 0 is false, anything else true.
using bool16 = std::int16_t;

// The attribute object of a text position (the host's drawing style) and its facets.
inline constexpr VXInterfaceID IID_IDRAWINGSTYLEATTRIBUTES = 527;    // 0x20F
inline constexpr VXInterfaceID IID_ICOMPOSITIONATTRIBUTES = 528;     // 0x210
inline constexpr VXInterfaceID IID_IJUSTIFICATIONATTRIBUTES = 532;   // 0x214
inline constexpr VXInterfaceID IID_IHYPHENATIONATTRIBUTES = 559;     // 0x22F
inline constexpr VXInterfaceID IID_IMOJIKUMIATTRIBUTES = 0x420C;
inline constexpr VXInterfaceID IID_IGRIDATTRIBUTES = 0x420E;
inline constexpr VXInterfaceID IID_IKENTENATTRIBUTES = 0x420F;
inline constexpr VXInterfaceID IID_IVERTICALATTRIBUTES = 0x4210;
inline constexpr VXInterfaceID IID_IWARICHUATTRIBUTES = 0x4211;
inline constexpr VXInterfaceID IID_IRUBYATTRIBUTES = 0x4212;
inline constexpr VXInterfaceID IID_ISCRIPTATTRIBUTES = 0x50F38;      // right-to-left scripts

// Fonts.
inline constexpr VXInterfaceID IID_IFONTSERVICES = 0x3E01;           // session: fonts and instances
inline constexpr VXInterfaceID IID_IFONTFAMILYLIST = 0x3E04;         // a document's font families
inline constexpr VXInterfaceID IID_ITSUMEMETRICS = 0x3E0C;           // tsume tables of fonts
inline constexpr VXInterfaceID IID_IFONTFAMILY = 0x3E03;             // a font family, by its id in a document
inline constexpr VXInterfaceID IID_IFONTNAMERECORD = 0x3E11;         // naming of a family that is one font
inline constexpr VXInterfaceID IID_IGLYPHLETSERVICE = 0x3E13;        // session: glyphlet fonts
inline constexpr VXInterfaceID IID_IFONTNAMEBUILDER = 0x18401;       // session: font names for font services
inline constexpr VXInterfaceID IID_ISINGLEFONTFAMILY = 0x18402;      // a family that is one font, not styles

// The stand-in host's own choices.
inline constexpr VXInterfaceID IID_IHOSTFONT = 0x7F0201;
inline constexpr VXInterfaceID IID_IHOSTFONTINSTANCE = 0x7F0202;
inline constexpr VXInterfaceID IID_ITSUMETABLE = 0x7F0203;
inline constexpr VXInterfaceID IID_IHOSTLANGUAGE = 0x7F0205;
inline constexpr VXInterfaceID IID_IMOJIKUMITABLEDATA = 0x7F0206;
inline constexpr VXInterfaceID IID_IKINSOKUTABLEDATA = 0x7F0207;
inline constexpr VXInterfaceID IID_IHYPHENATOR = 0x7F0208;
inline constexpr VXInterfaceID IID_IHYPHENATIONRESULT = 0x7F0209;
inline constexpr VXInterfaceID IID_IPAIRKERNINGSERVICE = 0x7F020A;
inline constexpr VXInterfaceID IID_IEDGEALIGNMENTSERVICE = 0x7F020B;
inline constexpr VXInterfaceID IID_IHYPHENATIONRESOURCE = 0x7F020C;

// Kerning methods (class ids a paragraph names as its kerning method).
inline constexpr std::uint32_t kKerningMethodMetrics = 0x3E62;    // the font's own pair kerning
inline constexpr std::uint32_t kKerningMethodOptical = 0x3E63;    // the host's pair-kerning service
inline constexpr std::uint32_t kKerningMethodOpenType = 15972;    // 0x3E64: the module applies 'kern'

// Edge-alignment tables (ids the compose request names).
inline constexpr std::uint32_t kEdgeAlignmentDefaultTable = 1;

// Implementations of the stand-in host's text areas.
inline constexpr VXImplementationID kHostFontServicesImpl = 0x7D0201;   // session: IFontServices
inline constexpr VXImplementationID kHostFontFamilyListImpl = 0x7D0202; // document: IFontFamilyList
inline constexpr VXImplementationID kHostTsumeMetricsImpl = 0x7D0203;   // document: ITsumeMetrics
inline constexpr VXImplementationID kHostFontNameBuilderImpl = 0x7D0204; // session: IFontNameBuilder
inline constexpr VXImplementationID kHostGlyphletServiceImpl = 0x7D0205; // session: IGlyphletService
inline constexpr VXImplementationID kHostDocumentGlyphletsImpl = 0x7D0206; // document: IDocumentGlyphlets
inline constexpr VXImplementationID kHostGaijiItemImpl = 0x7D0207;       // a gaiji item: IGaijiItem
