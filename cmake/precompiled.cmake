# The precompiled headers. They hold no hand-written header, so everyday edits never rebuild them.
# `qt` stands apart from `qt_messages` so that a schema change spares the renderer and the kit.

set(standard_headers
  algorithm array atomic bit charconv chrono cmath condition_variable cstdint cstring deque expected
  filesystem functional limits map memory mutex numeric optional ranges set shared_mutex span string
  string_view thread unordered_map unordered_set utility variant vector
  fmt/format.h nlohmann/json.hpp)
list(TRANSFORM standard_headers REPLACE "(.+)" "<\\1>")
set(qt_headers
  QAbstractItemView QAccessible QApplication QBoxLayout QDateTime QElapsedTimer QHash QImage QKeyEvent
  QLineEdit QMimeData QPainter QPainterPath QPointer QScreen QStringList QTextEdit QTimer QUrl QWidget
  QWindow)
list(TRANSFORM qt_headers REPLACE "(.+)" "<\\1>")

function(qlm_precompiled_header name)
  cmake_parse_arguments(arg "" "" "HEADERS;USES" ${ARGN})
  add_library(pch_${name} OBJECT EXCLUDE_FROM_ALL cmake/empty.cpp)
  list(TRANSFORM arg_HEADERS REPLACE "^<(.+)>$" "<\\1$<ANGLE-R>")
  list(TRANSFORM arg_HEADERS REPLACE "(.+)" "$<$<COMPILE_LANGUAGE:CXX>:\\1>")
  target_precompile_headers(pch_${name} PRIVATE ${arg_HEADERS})
  target_link_libraries(pch_${name} PRIVATE ${arg_USES})
endfunction()

qlm_precompiled_header(standard HEADERS ${standard_headers})
qlm_precompiled_header(messages HEADERS ${standard_headers} ${QLM_MESSAGE_HEADERS})
qlm_precompiled_header(qt HEADERS ${standard_headers} ${qt_headers} USES ext::qt)
qlm_precompiled_header(qt_messages HEADERS ${standard_headers} ${QLM_MESSAGE_HEADERS} ${qt_headers}
                       USES ext::qt)
add_dependencies(pch_messages qlm_schema)
add_dependencies(pch_qt_messages qlm_schema)
