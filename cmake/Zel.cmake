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

# zel_test_area(NAME <area> DIRS <folder> LIBS <libs>...)
# One QtTest executable per area, made of every tst_*.cpp in the folder and
# run by the shared test runner, registered with CTest as <area>.
function(zel_test_area)
  cmake_parse_arguments(A "" "NAME;TIMEOUT" "DIRS;LIBS;EXTRA" ${ARGN})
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
  add_test(NAME ${A_NAME} COMMAND tst_${A_NAME})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${A_NAME} PROPERTIES TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZEL_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZEL_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# Adds a folder of the tree once it has a CMakeLists.txt of its own.
macro(zel_add_folder dir)
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
    add_subdirectory(${dir})
  endif()
endmacro()
