# Helpers shared by every folder's CMakeLists.txt.

# Unity builds instead of precompiled headers. Nearly all of a file's
# compile time is parsing the Qt and zel headers it includes (a field
# adapter: 6 s of its 6.5 s), so each target compiles its sources in batches
# of eight, one translation unit per batch, which parses the shared headers
# once. A precompiled header saved less than it cost: every unit mapped its
# 90-120 MB image, a third of the build's time went to the kernel, and a
# target with other options (visibility, optimisation) could not reuse it.
# Files of a batch share one scope, so a file-local name (an anonymous
# namespace, a static function) must be unique in its folder; a test file
# keeps its names in a namespace named after the file. -DZEL_UNITY=OFF
# builds each file alone. The batches are written by zel_unity_batches, not
# by CMake's own unity build: CMake includes each file by its absolute path,
# so a clone in another folder missed every batch in the shared compiler
# cache; ours name the files relative to the source folder. Another batch
# size (-DZEL_UNITY_BATCH_SIZE=N) puts other files together: a build with a
# large one shows a clash of names that the usual batches happen to keep apart.
set(ZEL_UNITY_BATCH_SIZE 8 CACHE STRING "Files per unity batch (docs/build.md)")

# Test programs test behaviour, not speed: they compile without
# optimisation, which halves their code generation; the product keeps its
# build type's.
set(ZEL_TEST_COMPILE_OPTIONS -O0)

# zel_compile_alone(<file>...)
# Sources of the current folder that stay out of the unity batches: product
# files whose object must stay apart from the others' (a test links a double
# in its place); each caller says why. A clash of file-local names is no
# reason: a test file keeps its own names in a namespace named after it.
function(zel_compile_alone)
  foreach(f IN LISTS ARGN)
    set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# zel_cached_moc()
# Called once, after every target is defined: each target's moc runs through
# cmake/moccache.py, which keeps moc's results in ZEL_MOC_CACHE (set by
# scripts/env.sh) for every clone, as ccache keeps the compiler's.
function(zel_cached_moc)
  # The system's interpreter first: a version manager's shim costs a start
  # of its own per header.
  find_program(ZEL_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
  find_program(ZEL_PYTHON3 python3)
  if(NOT ZEL_PYTHON3)
    return()
  endif()
  get_target_property(_moc Qt5::moc IMPORTED_LOCATION)
  set(_wrapper "${CMAKE_BINARY_DIR}/moc-cached")
  file(CONFIGURE OUTPUT "${_wrapper}" CONTENT
    "#!/bin/sh\nexec \"${ZEL_PYTHON3}\" \"${CMAKE_SOURCE_DIR}/cmake/moccache.py\" \"${_moc}\" \"${CMAKE_SOURCE_DIR}\" \"${CMAKE_BINARY_DIR}\" \"$@\"\n")
  file(CHMOD "${_wrapper}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  zel_targets_below("${CMAKE_SOURCE_DIR}" _targets)
  foreach(t IN LISTS _targets)
    get_target_property(_automoc ${t} AUTOMOC)
    if(_automoc)
      set_target_properties(${t} PROPERTIES AUTOMOC_EXECUTABLE "${_wrapper}")
    endif()
  endforeach()
endfunction()

# zel_test_timeout(<variable>)
# The sanitized build runs several times slower (as do the waits of the
# tests, see TestUtil::waitMs): its tests get four times the time.
function(zel_test_timeout var)
  if(ZEL_SANITIZE)
    math(EXPR _t "${${var}} * 4")
    set(${var} ${_t} PARENT_SCOPE)
  endif()
endfunction()

# zel_unity_batches()
# Called once, after every target is defined: each target's C++ sources of
# the source tree (not generated, not compiled alone) go, in their order, into
# batches of ZEL_UNITY_BATCH_SIZE files written under <build>/unity/<target>/.
# A batch includes its files by their path below the source folder, found
# through the source folder on the include path, so neither the batch nor
# __FILE__ in it depends on where the clone lies.
function(zel_unity_batches)
  if(NOT ZEL_UNITY)
    return()
  endif()
  zel_targets_below("${CMAKE_SOURCE_DIR}" _targets)
  foreach(t IN LISTS _targets)
    get_target_property(_type ${t} TYPE)
    if(NOT _type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(_dir ${t} SOURCE_DIR)
    get_target_property(_sources ${t} SOURCES)
    set(_members)
    foreach(s IN LISTS _sources)
      if(s MATCHES "\\$<" OR NOT s MATCHES "\\.cpp$")
        continue()
      endif()
      get_filename_component(_abs "${s}" ABSOLUTE BASE_DIR "${_dir}")
      string(FIND "${_abs}" "${CMAKE_BINARY_DIR}/" _in_build)
      string(FIND "${_abs}" "${CMAKE_SOURCE_DIR}/" _in_source)
      if(NOT _in_build EQUAL -1 OR NOT _in_source EQUAL 0)
        continue()
      endif()
      get_source_file_property(_alone "${_abs}" TARGET_DIRECTORY ${t} SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(_generated "${_abs}" TARGET_DIRECTORY ${t} GENERATED)
      if(NOT _alone AND NOT _generated)
        list(APPEND _members "${_abs}")
      endif()
    endforeach()
    list(LENGTH _members _count)
    if(_count LESS 2)
      continue()
    endif()
    set(_batches)
    math(EXPR _last "(${_count} - 1) / ${ZEL_UNITY_BATCH_SIZE}")
    foreach(b RANGE ${_last})
      math(EXPR _from "${b} * ${ZEL_UNITY_BATCH_SIZE}")
      list(SUBLIST _members ${_from} ${ZEL_UNITY_BATCH_SIZE} _part)
      set(_content "")
      foreach(m IN LISTS _part)
        file(RELATIVE_PATH _rel "${CMAKE_SOURCE_DIR}" "${m}")
        string(APPEND _content "#include \"${_rel}\"\n")
      endforeach()
      set(_file "${CMAKE_BINARY_DIR}/unity/${t}/batch_${b}.cpp")
      file(CONFIGURE OUTPUT "${_file}" CONTENT "${_content}")
      list(APPEND _batches "${_file}")
    endforeach()
    set_source_files_properties(${_members} TARGET_DIRECTORY ${t} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${t} PRIVATE ${_batches})
    target_include_directories(${t} PRIVATE "${CMAKE_SOURCE_DIR}")
  endforeach()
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
#                    [EXCLUDE <regex>] [LIBS <libs>...] [ALONE <file>...])
# ALONE names sources (relative to the folder of the CMakeLists.txt) that
# compile by themselves, outside the unity batches.
# One static library made of every source in the given folders. Targets in
# LIBS are linked PUBLIC; static libraries of zel may name each other in a
# cycle (view and controller do), CMake repeats them on the link line.
function(zel_static_library)
  cmake_parse_arguments(A "" "NAME;EXCLUDE" "DIRS;FILES;LIBS;ALONE" ${ARGN})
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
  zel_compile_alone(${A_ALONE})
endfunction()

# zel_links_to(<target> <library> <out>): whether the target links the
# library, directly or through the libraries it links.
function(zel_links_to target library out)
  set(_todo ${target})
  set(_seen)
  set(${out} FALSE PARENT_SCOPE)
  while(_todo)
    list(POP_FRONT _todo _t)
    if(_t IN_LIST _seen OR NOT TARGET ${_t})
      continue()
    endif()
    list(APPEND _seen ${_t})
    if(_t STREQUAL library)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    get_target_property(_type ${_t} TYPE)
    set(_links)
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_links ${_t} LINK_LIBRARIES)
    endif()
    get_target_property(_iface ${_t} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS _links _iface)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(l AND TARGET ${l})
        list(APPEND _todo ${l})
      endif()
    endforeach()
  endwhile()
endfunction()

# zel_test_area(NAME <area> DIRS <folder> LIBS <libs>... [EXTRA <files>...]
#               [LABELS <labels>...] [TIMEOUT <seconds>] [ENV <VAR=value>...]
#               [ALONE <file>...])
# One QtTest executable per area, made of every tst_*.cpp in the folder and
# run by the shared test runner. Each class that a tst_*.cpp registers with
# ZEL_TEST(Class) is a CTest entry of its own, <area>.<Class>, run in its own
# process (`tst_<area> -only <Class>`): a failure names its class, no class
# depends on another's order or leftovers, and ctest -j runs them side by
# side. The files are read at configure time and watched, so a new class is
# registered at the next build. A class that runs a whole session against a
# scripted runtime over TCP through the monitor (its file is named
# *endtoend.cpp, or includes tests/support/endtoendsession.h itself or through
# a header of tests/) also gets the label `endtoend` (zel_uses_endtoend), so
# `ctest -L endtoend` runs those alone and `-LE endtoend` leaves them out.
function(zel_test_area)
  cmake_parse_arguments(A "" "NAME;TIMEOUT" "DIRS;LIBS;EXTRA;LABELS;ENV;ALONE" ${ARGN})
  set(_all)
  foreach(d IN LISTS A_DIRS)
    zel_glob_sources(_s "${d}")
    list(APPEND _all ${_s})
  endforeach()
  add_executable(tst_${A_NAME} ${_all} ${A_EXTRA})
  zel_moc_on_new_files(tst_${A_NAME} ${_all})
  target_link_libraries(tst_${A_NAME} PRIVATE zel_testrunner ${A_LIBS})
  target_include_directories(tst_${A_NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(tst_${A_NAME} PRIVATE ${ZEL_TEST_COMPILE_OPTIONS})
  zel_compile_alone(${A_ALONE})
  # The program makes web pages itself: the web page module's code is
  # linked in, as the test program exports nothing for the module to use.
  zel_links_to(tst_${A_NAME} zel_widget _web)
  if(_web)
    target_link_libraries(tst_${A_NAME} PRIVATE zel_web_code)
  endif()
  # A program above the monitor runs in the redirected environment of the
  # monitor's tests (tests/support/monitortestenv.*), a library of its own
  # so that the doubles below the monitor never carry it.
  zel_links_to(tst_${A_NAME} zel_monitor _monitor)
  if(_monitor)
    target_link_libraries(tst_${A_NAME} PRIVATE zel_monitortestenv)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  zel_test_timeout(A_TIMEOUT)
  # QtTest ends a function after five minutes; the sanitized build's slower
  # functions get nine tenths of their class's time, so that QtTest, not
  # CTest, ends a hung one and prints where it hangs.
  set(_fn_timeout)
  if(ZEL_SANITIZE)
    math(EXPR _fn "${A_TIMEOUT} * 900")
    set(_fn_timeout "QTEST_FUNCTION_TIMEOUT=${_fn};")
  endif()

  set(_classes)
  set(_endtoend)
  foreach(f IN LISTS _all)
    if(f MATCHES "/tst_[^/]*\\.cpp$")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${f}")
      file(STRINGS "${f}" _lines REGEX "^ZEL_TEST\\(")
      zel_uses_endtoend("${f}" _e2e)
      foreach(l IN LISTS _lines)
        string(REGEX REPLACE "^ZEL_TEST\\(([A-Za-z0-9_]+)\\).*" "\\1" _class "${l}")
        list(APPEND _classes ${_class})
        if(_e2e)
          list(APPEND _endtoend ${_class})
        endif()
      endforeach()
    endif()
  endforeach()
  if(NOT _classes)
    message(FATAL_ERROR "test area ${A_NAME} registers no ZEL_TEST class")
  endif()
  foreach(c IN LISTS _classes)
    add_test(NAME ${A_NAME}.${c} COMMAND tst_${A_NAME} -only ${c})
    set_tests_properties(${A_NAME}.${c} PROPERTIES TIMEOUT ${A_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZEL_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZEL_TEST_BINARY_DIR=${CMAKE_BINARY_DIR};${_fn_timeout}${A_ENV}")
    set(_labels ${A_LABELS})
    if(c IN_LIST _endtoend)
      list(APPEND _labels endtoend)
    endif()
    if(_labels)
      set_tests_properties(${A_NAME}.${c} PROPERTIES LABELS "${_labels}")
    endif()
  endforeach()
endfunction()

# zel_uses_endtoend(<test file> <out>)
# Whether a test file runs end-to-end sessions: its name ends in
# endtoend.cpp, or it includes the end-to-end session harness, itself or
# through the headers of tests/ that it includes (a fixture of its folder).
# The headers read are watched like the test files.
function(zel_uses_endtoend file out)
  set(${out} FALSE PARENT_SCOPE)
  if(file MATCHES "endtoend\\.cpp$")
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  set(_todo "${file}")
  set(_seen)
  while(_todo)
    list(POP_FRONT _todo _f)
    if(_f IN_LIST _seen OR NOT EXISTS "${_f}")
      continue()
    endif()
    list(APPEND _seen "${_f}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_f}")
    file(STRINGS "${_f}" _incs REGEX "^[ \t]*#[ \t]*include[ \t]*\"tests/[^\"]+\\.h\"")
    foreach(i IN LISTS _incs)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _h "${i}")
      if(_h STREQUAL "tests/support/endtoendsession.h")
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
      list(APPEND _todo "${CMAKE_SOURCE_DIR}/${_h}")
    endforeach()
  endwhile()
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

# zel_check_public_qt_includes(<folder>)
# The files under the folder use Qt's public API only: a private header of
# Qt (a path with a "private/" or "qpa/" folder, or a Qt-style q*_p.h that
# is not a file of the tree) ties them to one Qt's internal layout, and
# Qt's libraries do not export everything those headers declare (the
# sanitized build cannot link what UBSan's type checks need of them). A
# file that includes one fails the configure step, naming the file and the
# header.
function(zel_check_public_qt_includes dir)
  file(GLOB_RECURSE _files RELATIVE "${CMAKE_SOURCE_DIR}"
       "${CMAKE_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_SOURCE_DIR}/${dir}/*.h" "${CMAKE_SOURCE_DIR}/${dir}/*.c")
  set(_bad)
  foreach(f IN LISTS _files)
    file(STRINGS "${CMAKE_SOURCE_DIR}/${f}" _incs REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
    get_filename_component(_here "${CMAKE_SOURCE_DIR}/${f}" DIRECTORY)
    foreach(i IN LISTS _incs)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" _h "${i}")
      if(EXISTS "${CMAKE_SOURCE_DIR}/${_h}" OR EXISTS "${_here}/${_h}")
        continue() # a header of the tree, a library's own *_p.h among them
      endif()
      if(_h MATCHES "(^|/)(private|qpa)/" OR _h MATCHES "(^|/)q[a-z0-9_]*_p\\.h$")
        list(APPEND _bad "${f} includes ${_h}")
      endif()
    endforeach()
  endforeach()
  if(_bad)
    list(JOIN _bad "\n  " _list)
    message(FATAL_ERROR "These files include private headers of Qt; use Qt's public API (docs/build.md, \"Tests\"):\n  ${_list}")
  endif()
endfunction()

# zel_targets_below(<folder> <out>)
# Every target defined in the folder and the folders below it.
function(zel_targets_below dir out)
  get_property(_t DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(s IN LISTS _subs)
    zel_targets_below("${s}" _below)
    list(APPEND _t ${_below})
  endforeach()
  set(${out} ${_t} PARENT_SCOPE)
endfunction()

# zel_check_layer_includes(<folder>=<layer>...)
# The libraries stand in layers (docs/architecture.md, "Libraries"): a file
# may include headers of its own layer and the layers below, never of one
# above, or a lower library would come to need a higher one at link time
# and the layers would stop meaning anything. Each argument gives a folder
# (or a single file, for a source compiled into another folder's library)
# its layer; the longest matching entry wins, and files of no entry are
# not checked. A file that includes a header of a higher layer fails the
# configure step, naming both.
function(zel_check_layer_includes)
  set(_paths)
  foreach(e IN LISTS ARGN)
    string(REGEX REPLACE "=.*" "" _p "${e}")
    string(REGEX REPLACE ".*=" "" _l "${e}")
    list(APPEND _paths "${_p}")
    set(_layer_${_p} ${_l})
  endforeach()
  # Longest first, so that the first match is the most precise.
  set(_sorted)
  foreach(p IN LISTS _paths)
    string(LENGTH "${p}" _n)
    math(EXPR _k "1000 - ${_n}")
    list(APPEND _sorted "${_k}|${p}")
  endforeach()
  list(SORT _sorted)
  list(TRANSFORM _sorted REPLACE "^[0-9]+\\|" "")
  macro(_zel_layer_of file out)
    set(${out})
    foreach(p IN LISTS _sorted)
      if("${file}" STREQUAL "${p}" OR "${file}" MATCHES "^${p}/")
        set(${out} ${_layer_${p}})
        break()
      endif()
    endforeach()
  endmacro()
  set(_bad)
  foreach(p IN LISTS _paths)
    if(IS_DIRECTORY "${CMAKE_SOURCE_DIR}/${p}")
      file(GLOB_RECURSE _files RELATIVE "${CMAKE_SOURCE_DIR}"
           "${CMAKE_SOURCE_DIR}/${p}/*.cpp" "${CMAKE_SOURCE_DIR}/${p}/*.h")
    else()
      set(_files "${p}")
    endif()
    foreach(f IN LISTS _files)
      _zel_layer_of("${f}" _mine)
      if(NOT _mine EQUAL _layer_${p})
        continue() # a more precise entry owns the file; it is read there
      endif()
      file(STRINGS "${CMAKE_SOURCE_DIR}/${f}" _incs REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
      foreach(i IN LISTS _incs)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _h "${i}")
        if(NOT EXISTS "${CMAKE_SOURCE_DIR}/${_h}")
          continue() # a Qt, generated or neighbouring header
        endif()
        _zel_layer_of("${_h}" _theirs)
        if(_theirs AND _theirs GREATER _mine)
          list(APPEND _bad "${f} includes ${_h}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(_bad)
    list(JOIN _bad "\n  " _list)
    message(FATAL_ERROR "These files include a header of a library above their own (docs/architecture.md, \"Libraries\"):\n  ${_list}")
  endif()
endfunction()
