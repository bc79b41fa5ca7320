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
