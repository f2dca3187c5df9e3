# Helpers every folder uses, so that warnings, tests and benchmarks are declared one way.

# Our own code compiles with warnings as errors; third-party headers come in as system includes.
function(tessaron_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# When set, only the suites marked THREADED are configured (the ThreadSanitizer build).
option(TESSARON_ONLY_THREADED "Configure only the test suites that use several threads" OFF)
if(NOT TARGET threaded_tests)
  add_custom_target(threaded_tests)
endif()

# tessaron_test(<name> SOURCES <files...> LIBS <targets...> [THREADED])
# A GoogleTest suite; THREADED suites also run in the ThreadSanitizer build (ctest label "threaded").
function(tessaron_test name)
  cmake_parse_arguments(ARG "THREADED" "" "SOURCES;LIBS" ${ARGN})
  if(TESSARON_ONLY_THREADED AND NOT ARG_THREADED)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  tessaron_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  if(ARG_THREADED)
    set_tests_properties(${name} PROPERTIES LABELS threaded)
    add_dependencies(threaded_tests ${name})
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
  tessaron_warnings(${name})
endfunction()

# tessaron_test_folder(LIBS <targets...>)
# Every <Behaviour>Test.cpp of the calling folder becomes one suite linked with LIBS; files named
# <Behaviour>ThreadedTest.cpp are THREADED suites.
function(tessaron_test_folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  foreach(file IN LISTS files)
    get_filename_component(stem ${file} NAME_WE)
    set(threaded "")
    if(stem MATCHES "ThreadedTest$")
      set(threaded THREADED)
    endif()
    tessaron_test(${folder}_${stem} SOURCES ${file} LIBS ${ARG_LIBS} ${threaded})
  endforeach()
endfunction()

# tessaron_library(<name> <STATIC|SHARED> LIBS <targets...> [FOLDERS <subfolders...>])
# A library of every .cpp file in the calling folder (and the named subfolders); the repository root is its
# include root, so headers are included as "kestrum/Track.h".
function(tessaron_library name kind)
  cmake_parse_arguments(ARG "" "" "LIBS;FOLDERS" ${ARGN})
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
  tessaron_warnings(${name})
endfunction()
