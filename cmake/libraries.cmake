# The installed libraries, gathered by what they are for.

find_package(PkgConfig REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Svg DBus Test)
find_package(GTest REQUIRED)

# qlm_external(NAME [PACKAGES pkg-config-name...] [LINK library...]) declares ext::NAME.
function(qlm_external name)
  cmake_parse_arguments(arg "" "" "PACKAGES;LINK" ${ARGN})
  add_library(ext::${name} INTERFACE IMPORTED GLOBAL)
  if(arg_PACKAGES)
    pkg_check_modules(${name} REQUIRED IMPORTED_TARGET GLOBAL ${arg_PACKAGES})
    target_link_libraries(ext::${name} INTERFACE PkgConfig::${name})
  endif()
  target_link_libraries(ext::${name} INTERFACE ${arg_LINK})
endfunction()

# Debian ships BLAKE3's C and assembly sources only inside its Rust package.
file(GLOB blake3_dir /usr/share/cargo/registry/blake3-*/c)
add_library(blake3 STATIC ${blake3_dir}/blake3.c ${blake3_dir}/blake3_dispatch.c
                          ${blake3_dir}/blake3_portable.c)
if(CMAKE_SYSTEM_PROCESSOR STREQUAL x86_64)
  file(GLOB blake3_assembly ${blake3_dir}/*_x86-64_unix.S)
  target_sources(blake3 PRIVATE ${blake3_assembly})
else()
  target_compile_definitions(blake3 PRIVATE BLAKE3_USE_NEON=0)
endif()
target_compile_options(blake3 PRIVATE -O2)
target_include_directories(blake3 SYSTEM PUBLIC ${blake3_dir})

qlm_external(base PACKAGES fmt icu-uc icu-i18n libsodium libcrypto sqlite3 nlohmann_json LINK blake3)
qlm_external(images PACKAGES libpng zlib libjpeg libwebp libwebpdemux libtiff-4 LINK gif)
qlm_external(qrcode PACKAGES qrcodegencpp)
qlm_external(protobuf PACKAGES protobuf)
qlm_external(text PACKAGES harfbuzz freetype2)
qlm_external(qt LINK Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Svg Qt6::DBus)
qlm_external(desktop PACKAGES xcb xcb-randr)
qlm_external(gl PACKAGES epoxy)
qlm_external(media PACKAGES libavformat libavcodec libavutil libswscale libswresample kissfft-float
             LINK cubeb)
qlm_external(input PACKAGES xcb xcb-xtest LINK Qt6::Test)
qlm_external(benchmark PACKAGES benchmark)
qlm_external(archive PACKAGES libarchive)
# Listen hears the room through the sound server.
qlm_external(pulse PACKAGES libpulse)
# The network layer. Boost is header-only here and stays out of our headers.
find_package(Boost 1.81 REQUIRED)
qlm_external(net PACKAGES libcurl openssl libsecret-1 avahi-client LINK Boost::headers)
