#pragma once
// Ids of the host's composition interfaces: the paragraph-composer interface that composers
// implement, the compose request and its parts, wax lines, the compose scanner and the text
// model, and the document objects that composition reads. Ids a plug-in passes to the host are
// those of the host's published interfaces; the stand-in host's own choices lie at 0x7F0100 and
// above (host/README.md lists them).

#include "IVXUnknown.h"
#include "VXTextAttributeIDs.h"

#include <cstdint>

// Composers and their services.
inline constexpr VXInterfaceID IID_IPARAGRAPHCOMPOSER = 0x7F0101;
inline constexpr VXInterfaceID IID_IQ8SERVICEPROVIDER = 0x7F0102;

// The compose request and the objects it hands out.
inline constexpr VXInterfaceID IID_ICOMPOSEREQUEST = 0x7F0103;
inline constexpr VXInterfaceID IID_IWAXLINE = 0x7F0104;
inline constexpr VXInterfaceID IID_IWAXLINEITERATOR = 0x7F0105;
inline constexpr VXInterfaceID IID_ICOMPOSESCANNER = 0x7F0106;
inline constexpr VXInterfaceID IID_ITEXTPREFERENCES = 0x7F0107;     // text options A
inline constexpr VXInterfaceID IID_IEDGEALIGNMENTOPTIONS = 0x7F0108;  // text options B
inline constexpr VXInterfaceID IID_IGRIDTEXTOPTIONS = 0x7F0109;     // text options C
inline constexpr VXInterfaceID IID_IREBUILDREQUEST = 0x7F010A;
inline constexpr VXInterfaceID IID_IWAXLINEDIRECTION = 51741;       // 0xCA1D
inline constexpr VXInterfaceID IID_ITEXTMODEL = 514;
inline constexpr VXInterfaceID IID_IPARAGRAPHSTRAND = 719;
inline constexpr VXClassID kParagraphStrandClass = 566;
// The class of the strand that ties a story to the composition module's break tables; its uid
// is part of each table's key.
inline constexpr VXClassID kTQTableStrandClass = 0x2025;

// Strands and paste pieces of a story (IStrand.h).
inline constexpr VXInterfaceID IID_ISTRAND = 0x7F0110;
inline constexpr VXInterfaceID IID_IATTRIBUTESTRAND = 0x7F0111;
inline constexpr VXInterfaceID IID_ISTRANDPASTEPIECE = 663;
inline constexpr VXClassID kTQTablePastePieceClass = 0x204F;  // the table strand's paste piece

// Responders, signals, start-up and shut-down (IResponder.h, IStartupShutdownService.h).
inline constexpr VXInterfaceID IID_IRESPONDER = 0x7F0112;
inline constexpr VXInterfaceID IID_ISIGNALMANAGER = 0x7F0113;
inline constexpr VXInterfaceID IID_INEWSTORYSIGNAL = 545;
inline constexpr VXInterfaceID IID_IDOCUMENTSIGNAL = 3614;
inline constexpr VXInterfaceID IID_ICONVERSIONSIGNAL = 394;
inline constexpr VXInterfaceID IID_ISTARTUPSHUTDOWN = 0x7F0114;

// Commands (CmdUtils.h).
inline constexpr VXInterfaceID IID_ICOMMAND = 0x7F0115;
inline constexpr VXInterfaceID IID_ICOMMANDITEMLIST = 4100;
inline constexpr VXInterfaceID IID_ICLASSIDDATA = 364;
inline constexpr VXInterfaceID IID_IBOOLDATA = 4099;
inline constexpr VXClassID kAddStrandCmdBoss = 658;  // adds a strand of a class to a story

// Attributes that composition asks of the attribute object at a text position.
inline constexpr VXInterfaceID IID_IBULLETNUMBERATTRIBUTES = 0x1A402;
inline constexpr VXClassID kSingleLineAttributeClass = 0x427D;       // 17021
inline constexpr VXInterfaceID IID_IBOOLATTRIBUTE = 0x1B02;

// Document objects.
inline constexpr VXInterfaceID IID_ISPREADROOT = 1324;          // root: the side of a page
inline constexpr VXInterfaceID IID_IHIERARCHY = 11268;          // a page item in the layout
inline constexpr VXInterfaceID IID_IPAGEOWNERUTILS = 2098;      // utilities: the page of an item
inline constexpr VXInterfaceID IID_IMASTERPAGE = 1282;          // a master page
inline constexpr VXInterfaceID IID_IGEOMETRYTRANSFORM = 11271;  // a page item's transformation
inline constexpr VXInterfaceID IID_IINLINEOBJECT = 571;         // 0x23B, an inline graphic
inline constexpr VXInterfaceID IID_IFOOTNOTEOPTIONS = 579;
inline constexpr VXInterfaceID IID_IBULLETNUMBERUTILS = 0x1A410;
