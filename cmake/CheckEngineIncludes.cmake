# Checks that the engine folders include only one another, the module's shared headers in
# includes/, and the host headers the design allows them: the value headers (assertions, UIDRef,
# InterfacePtr, threading, memory) and those of the host services the engine itself calls (the
# master cache on the session and its purge service; the substitution log and input-output map of
# the character-glyph mappings; the bidi services and shaping engine of the settings; the font
# services the glyph layout enters; the host wax line's direction that the line export sets; the
# text services' cluster iterator that the drop cap walks, and the character property by which it
# tells a complex script; the attribute duplication and the attribute overrides that the
# preview's style filter applies; the shaping engine's client interface, the encoding map its
# instances convert the text with and the session's text preferences whose shaping switch sets an
# instance up).
#   cmake -DTQ_SOURCE_DIR=<repository> -P CheckEngineIncludes.cmake
cmake_minimum_required(VERSION 3.20)

set(engine_folders composer node shaping japanese)
set(allowed_host_headers
  VXAssert.h UIDRef.h InterfacePtr.h ZNThreading.h NQMemory.h IVXUnknown.h
  ISession.h IPurgeService.h VXObjectModel.h CVXUnknown.h VXInterfaceIDs.h RangeData.h
  NQSubstitutionLog.h NQInputOutputHB.h
  NQBidi.h NQQeltoEngine.h IFontServices.h IWaxLine.h NQClusterBreakIterator.h
  NQCharacterProperties.h ITextAttributes.h VXTextAttributeIDs.h IBulletNumbering.h
  QeltoStyleClientControl.h NQEncodingMap.h IQeltoServices.h VXPreferences.h)
# The kenten adorner hangs its marks on the host's wax runs as kenten data.
list(APPEND allowed_host_headers IWaxRun.h IWaxAdornments.h IWaxKenten.h)
# The ruby drawing makes and fills the host's ruby data itself.
list(APPEND allowed_host_headers IWaxRubyData.h VXString.h VXGeometry.h)

set(module_dir "${TQ_SOURCE_DIR}/components/tq")
set(faults)
foreach(folder IN LISTS engine_folders)
  file(GLOB_RECURSE sources "${module_dir}/${folder}/*.h" "${module_dir}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
      set(ok FALSE)
      foreach(other IN LISTS engine_folders)
        if(header MATCHES "^${other}/")
          set(ok TRUE)
        endif()
      endforeach()
      if(NOT ok AND NOT header MATCHES "/" AND EXISTS "${module_dir}/includes/${header}")
        set(ok TRUE)
      endif()
      if(NOT ok AND header IN_LIST allowed_host_headers)
        set(ok TRUE)
      endif()
      if(NOT ok)
        file(RELATIVE_PATH where "${TQ_SOURCE_DIR}" "${source}")
        list(APPEND faults "${where}: #include \"${header}\"")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "The engine folders include what the design does not allow them:\n  ${text}")
endif()
message(STATUS "The engine folders include only one another, includes/ and the allowed host headers")
