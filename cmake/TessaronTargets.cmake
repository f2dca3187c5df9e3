# Helpers every folder uses, so that warnings, tests and benchmarks are declared one way.

# Our own code compiles with -Wall -Wextra; third-party headers come in as system includes. The scripts (scripts/test,
# the Windows builds, the fuzz build) make warnings errors, so that none is let in; a plain build leaves them warnings,
# so that another compiler's new warning does not stop a user's build. Clang (the compiler of scripts/test) also
# reports a capture a lambda does not use and a typeid operand with side effects, which GCC's -Wall -Wextra accept;
# they stay accepted so that both compilers build the same code.
option(TESSARON_WARNINGS_AS_ERRORS "Fail the build on a warning in the project's own code" OFF)
function(tessaron_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${TESSARON_WARNINGS_AS_ERRORS}>:-Werror>
    $<$<CXX_COMPILER_ID:Clang>:-Wno-unused-lambda-capture -Wno-potentially-evaluated-expression>)
endfunction()

# When set, only the suites of files named <Behaviour>ThreadedTest.cpp are configured (the ThreadSanitizer build),
# and only what they link is built by the target threaded_tests.
option(TESSARON_ONLY_THREADED "Configure only the test suites that use several threads" OFF)
if(NOT TARGET threaded_tests)
  add_custom_target(threaded_tests)
endif()

# A full build (scripts/test) compiles each library and test program in batches of sources, so that a batch parses
# the shared headers and instantiates the shared templates once; day-to-day builds compile each source alone, which
# rebuilds less and shows a missing include.
option(TESSARON_UNITY_BUILD "Compile libraries and test programs in batches of sources" OFF)
set(TESSARON_UNITY_BATCH_SIZE 32 CACHE STRING "Sources per batch when TESSARON_UNITY_BUILD is on (0: one batch)")
function(tessaron_batch target)
  if(TESSARON_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TESSARON_UNITY_BATCH_SIZE})
  endif()
endfunction()

# tessaron_precompile(<target> <headers...>)
# Precompiles the headers for the target's sources, unless the target compiles as one translation unit (one batch
# in a batched build): a precompiled header pays only when several translation units load it. Decided once the
# calling folder is read, so that its batching settings (UNITY_BUILD, SKIP_UNITY_BUILD_INCLUSION) count.
function(tessaron_precompile target)
  if(ARGN)
    set_property(TARGET ${target} PROPERTY TESSARON_PCH ${ARGN})
    # A deferred call reads its arguments when it runs: the name goes in as text.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL tessaron_precompile_when_shared [[${target}]])")
  endif()
endfunction()

function(tessaron_precompile_when_shared target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources units)
  get_target_property(batched ${target} UNITY_BUILD)
  if(batched)
    set(alone 0)
    foreach(source IN LISTS sources)
      get_source_file_property(skipped ${source} SKIP_UNITY_BUILD_INCLUSION)
      if(skipped)
        math(EXPR alone "${alone} + 1")
      endif()
    endforeach()
    get_target_property(size ${target} UNITY_BUILD_BATCH_SIZE)
    math(EXPR together "${units} - ${alone}")
    if(size EQUAL 0 OR together LESS_EQUAL size)
      set(batches 1)
    else()
      math(EXPR batches "(${together} + ${size} - 1) / ${size}")
    endif()
    math(EXPR units "${alone} + ${batches}")
  endif()
  if(units GREATER 1)
    get_target_property(headers ${target} TESSARON_PCH)
    target_precompile_headers(${target} PRIVATE ${headers})
  endif()
endfunction()

# The GoogleTest suites a source defines: the first argument of each TEST, TEST_F, TEST_P, TYPED_TEST and
# TYPED_TEST_P. Parameterised instances run under the same suite (Prefix/Suite.Name/0, Suite/0.Name), so the
# instantiations need not be read.
function(tessaron_suites_of file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
  set(suites "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*[A-Z_]+\\([ \t]*([A-Za-z0-9_]+).*$" "\\1" suite "${line}")
    list(APPEND suites ${suite})
  endforeach()
  list(REMOVE_DUPLICATES suites)
  set(${out} ${suites} PARENT_SCOPE)
endfunction()

# tessaron_test_program(<name> SOURCES <files...> LIBS <targets...> [PCH <headers...>])
# One GoogleTest program, registered in ctest once per suite as <name>.<Suite> (one process per suite rather than
# per test, so start-up is paid once a suite); suites of *ThreadedTest.cpp files carry the label "threaded". After
# each link the program's own list of suites is checked against the registered ones, so that no suite is built
# without being run.
function(tessaron_test_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PCH" ${ARGN})
  set(target tests_${name})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  tessaron_precompile(${target} <gtest/gtest.h> <gmock/gmock.h> ${ARG_PCH})
  tessaron_batch(${target})
  tessaron_warnings(${target})
  set(registered "")
  foreach(file IN LISTS ARG_SOURCES)
    tessaron_suites_of(${file} suites)
    foreach(suite IN LISTS suites)
      if(suite IN_LIST registered)
        continue()
      endif()
      list(APPEND registered ${suite})
      # Plain, typed (Suite/0.Name) and parameterised (Prefix/Suite.Name/0, Prefix/Suite/0.Name) tests of the suite.
      add_test(NAME ${name}.${suite}
               COMMAND ${target} --gtest_filter=${suite}.*:${suite}/*:*/${suite}.*:*/${suite}/*)
      if(file MATCHES "ThreadedTest\\.cpp$")
        set_tests_properties(${name}.${suite} PROPERTIES LABELS threaded)
      endif()
    endforeach()
  endforeach()
  string(REPLACE ";" "," registered "${registered}")
  if(CMAKE_CROSSCOMPILING)
    # The check runs the program; the native build checks the same sources.
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DSUITES=${registered}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckSuites.cmake
    VERBATIM)
  if(TESSARON_ONLY_THREADED)
    add_dependencies(threaded_tests ${target})
  endif()
endfunction()

# tessaron_benchmark(<name> SOURCES <files...> LIBS <targets...>)
# Built with the rest, never run by the tests; run by hand from a Release build.
function(tessaron_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(TESSARON_ONLY_THREADED)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  # Their own sources carry no sanitizer checks or debug information: the sanitizer build only compiles and links
  # them, and figures come from a Release build.
  target_compile_options(${name} PRIVATE -g0 -fno-sanitize=all)
  tessaron_warnings(${name})
endfunction()

# tessaron_test_folder(LIBS <targets...> [PCH <headers...>])
# Every <Behaviour>Test.cpp of the calling folder joins one test program, tests_<folder> (<folder> is the path below
# tests/ with "_" for "/"), linked with LIBS; PCH names the heavy headers its sources share, precompiled with
# GoogleTest's. Files named <Behaviour>ThreadedTest.cpp hold the THREADED suites; in the ThreadSanitizer build the
# program holds only those. A file that replaces the global allocation functions becomes a program of its own,
# tests_<folder>_<Behaviour>, so that the replacement reaches no other suite. The program's name is returned in
# TESSARON_TEST_PROGRAMS (all of them) for folders that add to it.
function(tessaron_test_folder)
  cmake_parse_arguments(ARG "" "" "LIBS;PCH" ${ARGN})
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  if(TESSARON_ONLY_THREADED)
    list(FILTER files INCLUDE REGEX "ThreadedTest\\.cpp$")
  endif()
  if(WIN32)
    # A file marked "// HEADLESS_ONLY: <why>" needs what only the headless Win32 offers (its transcripts, its
    # clipboard controls, its user driver); one marked "// LINUX_ONLY: <why>" needs Linux itself (its plug-in
    # modules, say): the Windows build leaves both out.
    foreach(file IN LISTS files)
      file(STRINGS ${file} headlessOnly REGEX "^// (HEADLESS|LINUX)_ONLY:" LIMIT_COUNT 1)
      if(headlessOnly)
        list(REMOVE_ITEM files ${file})
      endif()
    endforeach()
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" folder "${folder}")
  set(programs "")
  set(shared "")
  foreach(file IN LISTS files)
    file(STRINGS ${file} replacesAllocation REGEX "^void\\* operator new\\(")
    if(replacesAllocation)
      get_filename_component(stem ${file} NAME_WE)
      tessaron_test_program(${folder}_${stem} SOURCES ${file} LIBS ${ARG_LIBS} PCH ${ARG_PCH})
      list(APPEND programs tests_${folder}_${stem})
    else()
      list(APPEND shared ${file})
    endif()
  endforeach()
  if(shared)
    tessaron_test_program(${folder} SOURCES ${shared} LIBS ${ARG_LIBS} PCH ${ARG_PCH})
    list(APPEND programs tests_${folder})
  endif()
  set(TESSARON_TEST_PROGRAMS ${programs} PARENT_SCOPE)
endfunction()

# tessaron_library(<name> <STATIC|SHARED> LIBS <targets...> [FOLDERS <subfolders...>] [PCH <headers...>])
# A library of every .cpp file in the calling folder (and the named subfolders); the repository root is its
# include root, so headers are included as "kestrum/Track.h". PCH names the heavy headers most of its sources
# include (as <path/from/root.h>), compiled once for the library.
function(tessaron_library name kind)
  cmake_parse_arguments(ARG "" "" "LIBS;FOLDERS;PCH" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub IN LISTS ARG_FOLDERS)
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  if(NOT sources)
    # Header-only (or not yet written): an interface library keeps the users' link lines valid.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    return()
  endif()
  add_library(${name} ${kind} ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  tessaron_precompile(${name} ${ARG_PCH})
  tessaron_batch(${name})
  tessaron_warnings(${name})
endfunction()
