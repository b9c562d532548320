# Shared link sets and the per-area object libraries of the application library.

add_library(pelorin_logic_deps INTERFACE)
target_include_directories(pelorin_logic_deps INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
# Qt's network library and QuaZip are not here: the modules loaded at their first use carry them
# (app/core/network_module.h, app/charters/zip_module.h).
target_link_libraries(pelorin_logic_deps INTERFACE
  Qt6::Core Qt6::Gui Qt6::DBus
  QCoro6::Core SQLite::SQLite3)
# sqlite3.h declares the pre-update hook only under this name (checked in CMakeLists.txt).
target_compile_definitions(pelorin_logic_deps INTERFACE SQLITE_ENABLE_PREUPDATE_HOOK)
# libapp.so loads libcrypto at its first use (app/shell/crypto_on_first_use.cpp); what links the
# area objects itself (tests, benchmarks) links libcrypto (app_objects).
if(WIN32)
  target_link_libraries(pelorin_logic_deps INTERFACE OpenSSL::Crypto)
else()
  target_include_directories(pelorin_logic_deps INTERFACE $<TARGET_PROPERTY:OpenSSL::Crypto,INTERFACE_INCLUDE_DIRECTORIES>)
endif()

add_library(pelorin_screen_deps INTERFACE)
target_link_libraries(pelorin_screen_deps INTERFACE
  pelorin_logic_deps Qt6::Widgets Qt6::Svg)

set(PELORIN_LOGIC_PCH <QtCore> <QtGui/QColor> <qcoro/qcorotask.h>
  <sqlite3.h> <vector> <memory> <optional> <functional> <variant>)
set(PELORIN_SCREEN_PCH ${PELORIN_LOGIC_PCH} <QtWidgets>)

# Targets whose precompiled headers the area libraries reuse.
add_library(app_pch_logic OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch_anchor.cpp)
target_link_libraries(app_pch_logic PRIVATE pelorin_logic_deps)
# The widgets guard opens the logic header itself: GCC takes a precompiled header only as the
# first file a unit includes, so a guard forced in ahead of it left every logic unit parsing Qt.
target_precompile_headers(app_pch_logic PRIVATE ${CMAKE_SOURCE_DIR}/cmake/no_widgets_guard.h ${PELORIN_LOGIC_PCH})

add_library(app_pch_screens OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch_anchor.cpp)
target_link_libraries(app_pch_screens PRIVATE pelorin_screen_deps)
target_precompile_headers(app_pch_screens PRIVATE ${PELORIN_SCREEN_PCH})

# GCC takes the files of a unity batch for headers and warns about every coroutine frame that
# holds a file-local type; the batches are the build's, not the code's.
set(PELORIN_UNITY_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
# Each half of an area compiles as one unit: every unit pays for its precompiled header and its
# instantiations again, and the largest half still compiles in about 20 s.
set(PELORIN_AREA_UNITY_PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)

# pelorin_area(<name> LOGIC <files...> SCREENS <files...>)
# Logic files never see widgets; screen files (…_screen, …_dialog, …_sheet and shared widgets) do.
function(pelorin_area NAME)
  cmake_parse_arguments(A "" "" "LOGIC;SCREENS" ${ARGN})
  if(A_LOGIC)
    add_library(app_${NAME}_logic OBJECT ${A_LOGIC})
    target_link_libraries(app_${NAME}_logic PUBLIC pelorin_logic_deps)
    target_compile_options(app_${NAME}_logic PRIVATE ${PELORIN_UNITY_OPTIONS})
    target_precompile_headers(app_${NAME}_logic REUSE_FROM app_pch_logic)
    set_target_properties(app_${NAME}_logic PROPERTIES ${PELORIN_AREA_UNITY_PROPERTIES})
    set_property(GLOBAL APPEND PROPERTY PELORIN_APP_OBJECT_LIBS app_${NAME}_logic)
  endif()
  if(A_SCREENS)
    add_library(app_${NAME}_screens OBJECT ${A_SCREENS})
    target_link_libraries(app_${NAME}_screens PUBLIC pelorin_screen_deps)
    target_compile_options(app_${NAME}_screens PRIVATE ${PELORIN_UNITY_OPTIONS})
    target_precompile_headers(app_${NAME}_screens REUSE_FROM app_pch_screens)
    set_target_properties(app_${NAME}_screens PROPERTIES ${PELORIN_AREA_UNITY_PROPERTIES})
    set_property(GLOBAL APPEND PROPERTY PELORIN_APP_OBJECT_LIBS app_${NAME}_screens)
  endif()
endfunction()

# pelorin_export_list(<target> <version script>): the library's dynamic symbol table holds only
# what the script names, and a reference nothing defines fails the link instead of the load.
function(pelorin_export_list TARGET SCRIPT)
  target_link_options(${TARGET} PRIVATE LINKER:--version-script=${SCRIPT} LINKER:--no-undefined)
  set_property(TARGET ${TARGET} APPEND PROPERTY LINK_DEPENDS ${SCRIPT})
endfunction()

# pelorin_export_only(<target> <C symbols...>): a module that offers only its entry functions.
function(pelorin_export_only TARGET)
  list(JOIN ARGN "; " symbols)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}.exports)
  file(CONFIGURE OUTPUT ${script} CONTENT "{\n  global: @symbols@;\n  local: *;\n};\n" @ONLY)
  pelorin_export_list(${TARGET} ${script})
endfunction()
