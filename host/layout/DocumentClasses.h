#pragma once
// Classes of the document's persistent objects and the ids of the host implementations they are
// made of (the stand-in host's own choices; host/README.md lists them).

#include "IVXUnknown.h"

namespace host {

inline constexpr VXClassID kStoryBoss = 0x7E0101;
inline constexpr VXClassID kPageBoss = 0x7E0102;
inline constexpr VXClassID kMasterPageBoss = 0x7E0103;
inline constexpr VXClassID kTextFrameBoss = 0x7E0104;
inline constexpr VXClassID kInlineGraphicBoss = 0x7E0105;
inline constexpr VXClassID kFootnoteOptionsBoss = 0x7E0106;
inline constexpr VXClassID kFootnoteBoss = 0x7E0107;
inline constexpr VXClassID kTextVariableBoss = 0x7E0108;

inline constexpr VXClassID kLegacyDropCapDeleteCmdBoss = 0x7E0109;

inline constexpr VXImplementationID kHostSpreadRootImpl = 0x7D0101;
inline constexpr VXImplementationID kHostPageHierarchyImpl = 0x7D0103;
inline constexpr VXImplementationID kHostMasterPageImpl = 0x7D0104;
inline constexpr VXImplementationID kHostFrameHierarchyImpl = 0x7D0105;
inline constexpr VXImplementationID kHostFrameTransformImpl = 0x7D0106;
inline constexpr VXImplementationID kHostInlineObjectImpl = 0x7D0107;
inline constexpr VXImplementationID kHostFootnoteOptionsImpl = 0x7D0108;
inline constexpr VXImplementationID kHostPageOwnerUtilsImpl = 0x7D0109;
inline constexpr VXImplementationID kHostBulletNumberUtilsImpl = 0x7D010A;
inline constexpr VXImplementationID kHostStyleManagerImpl = 0x7D010B;
inline constexpr VXImplementationID kHostCalculatedTextObjectImpl = 0x7D010C;
inline constexpr VXImplementationID kHostPageUtilsImpl = 0x7D010D;
inline constexpr VXImplementationID kHostTextDisplayUtilsImpl = 0x7D010E;
inline constexpr VXImplementationID kHostFootnoteUtilsImpl = 0x7D2B01;
inline constexpr VXImplementationID kHostOwnedItemStrandImpl = 0x7D010F;
inline constexpr VXImplementationID kHostLegacyDropCapGeometryImpl = 0x7D0110;
inline constexpr VXImplementationID kHostLegacyDropCapDeleteImpl = 0x7D0111;
inline constexpr VXImplementationID kHostLegacyDropCapDeleteCmdImpl = 0x7D0112;
inline constexpr VXImplementationID kHostCommandOptionImpl = 0x7D0113;
inline constexpr VXImplementationID kHostStoryComposeScannerImpl = 0x7D0114;

// How often the host's bullets-and-numbering utilities were asked to renumber a list, and to
// bring a paragraph's bullet or number text up to date (since the process started).
int NumberingUpdateCount();
int BulletTextUpdateCount();

}  // namespace host
