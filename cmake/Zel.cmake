# Helpers shared by every folder's CMakeLists.txt.

set(ZEL_QT_PCH <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets>)

# Moc's dependency file lists only the files it read last time, so a file
# that the glob newly finds would not make moc run again in an existing build
# folder. When the target's list of sources changes, its moc step's stamp is
# removed, and moc runs again.
function(zel_autogen_on_new_files target)
  string(SHA1 _now "${ARGN}")
  set(_known "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_sources.sha1")
  set(_before "")
  if(EXISTS "${_known}")
    file(READ "${_known}" _before)
  endif()
  if(NOT _before STREQUAL _now)
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
    file(WRITE "${_known}" "${_now}")
  endif()
endfunction()

# Gathers the sources of a folder (not its subfolders): *.cpp, *.h, *.ui, *.qrc.
function(zel_glob_sources out dir)
  file(GLOB _s CONFIGURE_DEPENDS
       "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.ui" "${dir}/*.qrc")
  set(${out} ${_s} PARENT_SCOPE)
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
  zel_autogen_on_new_files(${A_NAME} ${_all})
  target_include_directories(${A_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${A_NAME} PUBLIC ${A_LIBS})
  target_precompile_headers(${A_NAME} PRIVATE ${ZEL_QT_PCH})
endfunction()

# zel_test_area(NAME <area> DIRS <folder> LIBS <libs>... [EXTRA <files>...]
#               [LABELS <labels>...] [TIMEOUT <seconds>])
# One QtTest executable per area, made of every tst_*.cpp in the folder and
# run by the shared test runner. Each class that a tst_*.cpp registers with
# ZEL_TEST(Class) is a CTest entry of its own, <area>.<Class>, run in its own
# process (`tst_<area> -only <Class>`): a failure names its class, no class
# depends on another's order or leftovers, and ctest -j runs them side by
# side. The files are read at configure time and watched, so a new class is
# registered at the next build.
function(zel_test_area)
  cmake_parse_arguments(A "" "NAME;TIMEOUT" "DIRS;LIBS;EXTRA;LABELS" ${ARGN})
  set(_all)
  foreach(d IN LISTS A_DIRS)
    zel_glob_sources(_s "${d}")
    list(APPEND _all ${_s})
  endforeach()
  add_executable(tst_${A_NAME} ${_all} ${A_EXTRA})
  zel_autogen_on_new_files(tst_${A_NAME} ${_all})
  target_link_libraries(tst_${A_NAME} PRIVATE zel_testrunner ${A_LIBS})
  target_include_directories(tst_${A_NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  target_precompile_headers(tst_${A_NAME} PRIVATE ${ZEL_QT_PCH} <QtTest/QtTest>)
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
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZEL_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZEL_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}")
    if(A_LABELS)
      set_tests_properties(${A_NAME}.${c} PROPERTIES LABELS "${A_LABELS}")
    endif()
  endforeach()
endfunction()

# Adds a folder of the tree once it has a CMakeLists.txt of its own.
macro(zel_add_folder dir)
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
    add_subdirectory(${dir})
  endif()
endmacro()
