/*
 * Fixes the numbers by which implementations are identified, as compile-time constants with no
 * state and no call order. The two blocks shown, 0x2001 to 0x2049 and 0x7D0001 to 0x7D0007, do not
 * overlap, so a module id cannot equal a host one. Being inline, each constant is one entity in
 * all the sources that include it.
 */
#pragma once
// Implementation ids, defined once: the module's (prefix 0x2000) and the stand-in host's own
// (0x7D0000 and above; host/README.md lists them).

#include "IVXUnknown.h"

// The module's implementations.
inline constexpr VXImplementationID kSinglelineComposerImpl = 0x2001;
inline constexpr VXImplementationID kParagraphComposerImpl = 0x2002;
inline constexpr VXImplementationID kTQSinglelineServiceImpl = 0x2003;
inline constexpr VXImplementationID kTQComposerServiceImpl = 0x2004;
// Variants sit at no fixed offset: kParagraphComposerImpl to its J form is 0x16, but
// kSinglelineComposerImpl to its J form is 0x19, so an id cannot be computed from another.
inline constexpr VXImplementationID kTQJComposerServiceImpl = 0x2017;
inline constexpr VXImplementationID kParagraphComposerJImpl = 0x2018;
inline constexpr VXImplementationID kTQJSinglelineServiceImpl = 0x2019;
inline constexpr VXImplementationID kSinglelineComposerJImpl = 0x201A;
inline constexpr VXImplementationID kTQTableStrandImpl = 0x201B;
inline constexpr VXImplementationID kTQTableAttrStrandImpl = 0x201C;
inline constexpr VXImplementationID kTQNewStoryResponderImpl = 0x201D;
inline constexpr VXImplementationID kCompositionUtilsImpl = 0x2023;
inline constexpr VXImplementationID kTQStartupShutdownImpl = 0x2024;
// Equals kTQTableStrandClass (0x2025) in number, but that is a class id; uniqueness matters only
// within one kind of id.
inline constexpr VXImplementationID kTQCloseDocResponderImpl = 0x2025;
inline constexpr VXImplementationID kTQTableMasterCacheImpl = 0x2026;
inline constexpr VXImplementationID kTQPhase2ConversionImpl = 0x202B;
inline constexpr VXImplementationID kTQNewStoryRespServiceImpl = 0x202C;
inline constexpr VXImplementationID kTQTablePastePieceImpl = 0x202D;
inline constexpr VXImplementationID kBNTextAdornmentDataImpl = 0x2031;
inline constexpr VXImplementationID kTQQeltoComposerServiceImpl = 0x2046;
inline constexpr VXImplementationID kParagraphComposerQeltoImpl = 0x2047;
inline constexpr VXImplementationID kTQQeltoSinglelineServiceImpl = 0x2048;
inline constexpr VXImplementationID kSinglelineComposerQeltoImpl = 0x2049;

// The stand-in host's own implementations.
inline constexpr VXImplementationID kHostSessionImpl = 0x7D0001;
// The leading digits separate the host's kinds: 0x7D0002 here, 0x7E0002 a class, 0x7F0001 an
// interface.
inline constexpr VXImplementationID kHostFactoryRegistryImpl = 0x7D0002;
inline constexpr VXImplementationID kHostPurgeServiceImpl = 0x7D0003;
inline constexpr VXImplementationID kHostPersistentImpl = 0x7D0004;
inline constexpr VXImplementationID kHostDocumentImpl = 0x7D0005;
inline constexpr VXImplementationID kHostComposePreferenceImpl = 0x7D0006;
inline constexpr VXImplementationID kHostServiceRegistryImpl = 0x7D0007;
