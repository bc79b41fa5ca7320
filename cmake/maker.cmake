# The maker's build settings (core/qlm-base/build_settings.h): empty by default, so that a build
# that nobody configured calls nobody.

set(QLM_MAKER_SETTINGS
  QLM_DOWNLOAD_BASE QLM_PACKS_KEYS QLM_UPDATE_KEY QLM_RELAY_ADDRESS QLM_WEB_HOST
  QLM_LISTEN_STREAMING_HOST QLM_LISTEN_RETRIEVAL_SHA256 QLM_CONVERTER_PIN_X86_64 QLM_CONVERTER_PIN_ARM64)
foreach(setting IN LISTS QLM_MAKER_SETTINGS)
  set(${setting} "" CACHE STRING "A maker's build setting; empty means not configured")
  string(REGEX MATCH "[\"\\\\\n]" bad "${${setting}}")
  if(bad)
    message(FATAL_ERROR "${setting} may not hold quotes, backslashes or line breaks")
  endif()
  string(APPEND QLM_MAKER_LINES "#define ${setting}_VALUE \"${${setting}}\"\n")
endforeach()
file(CONFIGURE OUTPUT ${QLM_GENERATED_DIR}/maker_settings.inc CONTENT "${QLM_MAKER_LINES}")

# The one version text of the build, which CMake's own project version cannot hold ("-beta.3"), and
# the id that a release's manifest names. The engine, the updater and the release tool read both.
set(QLM_VERSION_TEXT "1.0.0-beta.3" CACHE STRING "This build's version as the operator reads it")
set(QLM_APP_ID "quillmere" CACHE STRING "The application's id in a release's manifest")
foreach(setting IN ITEMS QLM_VERSION_TEXT QLM_APP_ID)
  string(REGEX MATCH "[\"\\\\\n]" bad "${${setting}}")
  if(bad)
    message(FATAL_ERROR "${setting} may not hold quotes, backslashes or line breaks")
  endif()
endforeach()
file(CONFIGURE OUTPUT ${QLM_GENERATED_DIR}/build_version.inc CONTENT
     "#define QLM_VERSION_TEXT_VALUE \"${QLM_VERSION_TEXT}\"\n#define QLM_APP_ID_VALUE \"${QLM_APP_ID}\"\n")
