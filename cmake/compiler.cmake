# One set of flags for every target, so that the precompiled headers fit them all.

set(CMAKE_CXX_STANDARD 23)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
set(CMAKE_INSTALL_RPATH "$ORIGIN/../lib")
set(QLM_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(QLM_SHARE_DIR ${CMAKE_BINARY_DIR}/share/quillmere)

include_directories(${CMAKE_SOURCE_DIR} ${QLM_GENERATED_DIR})
add_compile_definitions(QT_NO_KEYWORDS QLM_VERSION="${PROJECT_VERSION}")
add_compile_options(${QLM_CODEGEN} -fPIC -fno-semantic-interposition -pthread)
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Wall;-Wextra;-Werror;-ferror-limit=8>"
                    "$<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>"
                    "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
# libstdc++ 12 uses a deprecated function of its own inside std::stable_sort, and clang reports it.
add_compile_options(-Wno-deprecated-declarations)
add_link_options(-fuse-ld=mold -pthread -Wl,--as-needed)

if(QLM_SANITIZE)
  add_compile_options(-fsanitize=${QLM_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${QLM_SANITIZE})
endif()
