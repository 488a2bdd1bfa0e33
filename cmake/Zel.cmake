# Helpers shared by every folder's CMakeLists.txt.

# Two precompiled headers for the whole tree, each compiled once and reused by
# every target of its kind: the Qt classes that most files use for the
# libraries and programs, and the same with QtTest for the test programs
# (QtTest reads the test build's own definitions, so it cannot share the
# first one). QtTest's header also reads QT_NETWORK_LIB, so every test program
# is built with QtNetwork (the test runner links it) and its header with it
# too. The headers are kept small on purpose: a header of whole Qt modules
# (200 MB) cost every file more to load than it saved in parsing, so a file
# includes every Qt class it uses itself. A header is only reused under the
# same compiler options: GCC refuses a header built under other options with
# an "invalid-pch" warning and parses the headers itself, so such a warning
# in the build log is a slow build, not a broken one.
set(_zel_pch_source "${CMAKE_BINARY_DIR}/zel_pch.cpp")
file(CONFIGURE OUTPUT "${_zel_pch_source}" CONTENT "// Compiles the shared precompiled header.\n")
add_library(zel_pch OBJECT "${_zel_pch_source}")
target_link_libraries(zel_pch PRIVATE Qt5::Widgets)
set(_zel_pch_headers <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QByteArray>
  <QtCore/QList> <QtCore/QHash> <QtCore/QMap> <QtCore/QVariant> <QtCore/QPointer> <QtCore/QTimer> <QtWidgets/QWidget>)
target_precompile_headers(zel_pch PRIVATE ${_zel_pch_headers})
add_library(zel_test_pch OBJECT "${_zel_pch_source}")
target_link_libraries(zel_test_pch PRIVATE Qt5::Widgets Qt5::Network Qt5::Test)
target_precompile_headers(zel_test_pch PRIVATE ${_zel_pch_headers} <QtTest/QTest> <QtTest/QSignalSpy>)
# The shared library quirelle exports only what it marks, so it compiles with
# hidden visibility; clang refuses a header built with default visibility
# there (GCC silently parses the headers itself), so it has its own.
add_library(zel_hidden_pch OBJECT "${_zel_pch_source}")
target_link_libraries(zel_hidden_pch PRIVATE Qt5::Widgets)
target_precompile_headers(zel_hidden_pch PRIVATE ${_zel_pch_headers})
set_target_properties(zel_hidden_pch PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

# zel_use_pch(<target> [TEST])
# Takes the header whose visibility matches the target's; a target whose
# visibility matches none of them is a configure error, not a slow build
# (or, under clang, a broken one).
function(zel_use_pch target)
  get_target_property(_vis ${target} CXX_VISIBILITY_PRESET)
  get_target_property(_inl ${target} VISIBILITY_INLINES_HIDDEN)
  if(ARGV1 STREQUAL "TEST")
    set(_pch zel_test_pch)
  elseif(_vis STREQUAL "hidden")
    set(_pch zel_hidden_pch)
  else()
    set(_pch zel_pch)
  endif()
  get_target_property(_pvis ${_pch} CXX_VISIBILITY_PRESET)
  get_target_property(_pinl ${_pch} VISIBILITY_INLINES_HIDDEN)
  foreach(v _vis _inl _pvis _pinl)
    if(NOT ${v})
      set(${v} "")
    endif()
  endforeach()
  if(NOT "${_vis}" STREQUAL "${_pvis}" OR NOT "${_inl}" STREQUAL "${_pinl}")
    message(FATAL_ERROR "${target} compiles with visibility '${_vis}' (inlines hidden: '${_inl}'), "
      "the precompiled header ${_pch} with '${_pvis}' ('${_pinl}'): set the visibility before zel_use_pch.")
  endif()
  target_precompile_headers(${target} REUSE_FROM ${_pch})
endfunction()

# Gathers the sources of a folder (not its subfolders): *.cpp, *.h, *.ui, *.qrc.
# A folder that the build names must exist and hold sources: a missing one is
# a configure error, not a library that silently lacks its code. The glob is
# checked again at every build, so a new file re-runs the configure step (and,
# through zel_moc_on_new_files, moc).
function(zel_glob_sources out dir)
  if(NOT IS_DIRECTORY "${dir}")
    message(FATAL_ERROR "The build names the folder ${dir}, which does not exist.")
  endif()
  file(GLOB _s CONFIGURE_DEPENDS
       "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.ui" "${dir}/*.qrc")
  if(NOT _s)
    message(FATAL_ERROR "The build names the folder ${dir}, which holds no sources.")
  endif()
  set(${out} ${_s} PARENT_SCOPE)
endfunction()

# zel_moc_on_new_files(<target> <sources>...)
# A glob with CONFIGURE_DEPENDS re-runs the configure step when a file comes,
# but the moc step reruns only when a file that moc read last time, or a file
# that the configure step depends on, has changed. So the list of sources is
# written to a file (rewritten only when it changes) that the configure step
# depends on: a new file makes moc scan the target again.
function(zel_moc_on_new_files target)
  string(REPLACE ";" "\n" _lines "${ARGN}")
  set(_list "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  file(CONFIGURE OUTPUT "${_list}" CONTENT "${_lines}\n")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_list}")
endfunction()

# zel_static_library(NAME <target> DIRS <folder>... [FILES <file>...]
#                    [EXCLUDE <regex>] [LIBS <libs>...])
# One static library made of every source in the given folders. Targets in
# LIBS are linked PUBLIC; static libraries of zel may name each other in a
# cycle (view and controller do), CMake repeats them on the link line.
function(zel_static_library)
  cmake_parse_arguments(A "" "NAME;EXCLUDE" "DIRS;FILES;LIBS" ${ARGN})
  set(_all ${A_FILES})
  foreach(d IN LISTS A_DIRS)
    zel_glob_sources(_s "${d}")
    if(A_EXCLUDE)
      list(FILTER _s EXCLUDE REGEX "${A_EXCLUDE}")
    endif()
    list(APPEND _all ${_s})
  endforeach()
  add_library(${A_NAME} STATIC ${_all})
  zel_moc_on_new_files(${A_NAME} ${_all})
  target_include_directories(${A_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${A_NAME} PUBLIC ${A_LIBS})
  zel_use_pch(${A_NAME})
endfunction()

# zel_test_area(NAME <area> DIRS <folder> LIBS <libs>... [EXTRA <files>...]
#               [LABELS <labels>...] [TIMEOUT <seconds>] [ENV <VAR=value>...])
# One QtTest executable per area, made of every tst_*.cpp in the folder and
# run by the shared test runner. Each class that a tst_*.cpp registers with
# ZEL_TEST(Class) is a CTest entry of its own, <area>.<Class>, run in its own
# process (`tst_<area> -only <Class>`): a failure names its class, no class
# depends on another's order or leftovers, and ctest -j runs them side by
# side. The files are read at configure time and watched, so a new class is
# registered at the next build.
function(zel_test_area)
  cmake_parse_arguments(A "" "NAME;TIMEOUT" "DIRS;LIBS;EXTRA;LABELS;ENV" ${ARGN})
  set(_all)
  foreach(d IN LISTS A_DIRS)
    zel_glob_sources(_s "${d}")
    list(APPEND _all ${_s})
  endforeach()
  add_executable(tst_${A_NAME} ${_all} ${A_EXTRA})
  zel_moc_on_new_files(tst_${A_NAME} ${_all})
  target_link_libraries(tst_${A_NAME} PRIVATE zel_testrunner ${A_LIBS})
  target_include_directories(tst_${A_NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  zel_use_pch(tst_${A_NAME} TEST)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()

  set(_classes)
  foreach(f IN LISTS _all)
    if(f MATCHES "/tst_[^/]*\\.cpp$")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${f}")
      file(STRINGS "${f}" _lines REGEX "^ZEL_TEST\\(")
      foreach(l IN LISTS _lines)
        string(REGEX REPLACE "^ZEL_TEST\\(([A-Za-z0-9_]+)\\).*" "\\1" _class "${l}")
        list(APPEND _classes ${_class})
      endforeach()
    endif()
  endforeach()
  if(NOT _classes)
    message(FATAL_ERROR "test area ${A_NAME} registers no ZEL_TEST class")
  endif()
  foreach(c IN LISTS _classes)
    add_test(NAME ${A_NAME}.${c} COMMAND tst_${A_NAME} -only ${c})
    set_tests_properties(${A_NAME}.${c} PROPERTIES TIMEOUT ${A_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZEL_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZEL_TEST_BINARY_DIR=${CMAKE_BINARY_DIR};${A_ENV}")
    if(A_LABELS)
      set_tests_properties(${A_NAME}.${c} PROPERTIES LABELS "${A_LABELS}")
    endif()
  endforeach()
endfunction()

# zel_check_private_includes(<library folder> ALLOW <folder>...)
# A library's private headers (*_p.h) are for the library itself and the
# folders allowed here; any other file of the tree that includes one fails the
# configure step, naming the file.
function(zel_check_private_includes lib)
  cmake_parse_arguments(A "" "" "ALLOW" ${ARGN})
  file(GLOB _top LIST_DIRECTORIES true RELATIVE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/*")
  set(_bad)
  foreach(d IN LISTS _top)
    if(NOT IS_DIRECTORY "${CMAKE_SOURCE_DIR}/${d}" OR d STREQUAL lib OR d MATCHES "^(\\.|build)")
      continue()
    endif()
    file(GLOB_RECURSE _files RELATIVE "${CMAKE_SOURCE_DIR}"
         "${CMAKE_SOURCE_DIR}/${d}/*.cpp" "${CMAKE_SOURCE_DIR}/${d}/*.h" "${CMAKE_SOURCE_DIR}/${d}/*.c")
    foreach(f IN LISTS _files)
      set(_allowed FALSE)
      foreach(a IN LISTS A_ALLOW)
        if(f MATCHES "^${a}/")
          set(_allowed TRUE)
        endif()
      endforeach()
      if(NOT _allowed)
        file(STRINGS "${CMAKE_SOURCE_DIR}/${f}" _hits REGEX "#[ \t]*include[ \t]*[\"<]${lib}/[^\">]*_p\\.h[\">]")
        if(_hits)
          list(APPEND _bad "${f}")
        endif()
      endif()
    endforeach()
  endforeach()
  if(_bad)
    list(JOIN _bad "\n  " _list)
    message(FATAL_ERROR "These files include private headers of ${lib} (*_p.h); use its public headers:\n  ${_list}")
  endif()
endfunction()
