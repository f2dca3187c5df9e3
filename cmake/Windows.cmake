# The Windows cross build (a toolchain file of cmake/toolchains/ sets CMAKE_SYSTEM_NAME Windows): the plug-in DLL
# Tessaron.dll against the system's own Win32, and what the Windows suites need. Included by the top-level
# CMakeLists.txt in place of the Linux build.

# The folders of this build, lowest layers first: the plug-in's, then (unless only the DLL is wanted) the simulated
# REAPER, tessaron-sim and the suites that run under wine.
set(TESSARON_WINDOWS_FOLDERS
  platform/rx platform/realtime platform/eel platform/reaper platform/vst platform/win32 platform/iplug
  kestrum kestrum/selftest zorvantic tessaron)
option(TESSARON_WINDOWS_SUITES "Build the simulated REAPER, tessaron-sim and the Windows suites too" ON)
if(TESSARON_WINDOWS_SUITES)
  list(APPEND TESSARON_WINDOWS_FOLDERS platform/painter sim
       tests/support tests/windows tests/selftest tests/zorvantic tests/plugin tests/e2e tests/ui)
endif()

# Debian's header-only libraries, each seen through a folder holding only a link to it: the Linux include folder
# itself would bring the Linux C library's headers in front of mingw's.
set(TESSARON_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${TESSARON_HOST_HEADERS})
foreach(entry boost picojson.h concurrentqueue)
  if(NOT EXISTS /usr/include/${entry})
    message(FATAL_ERROR "/usr/include/${entry} is missing: run scripts/install.sh's installer")
  endif()
  file(CREATE_LINK /usr/include/${entry} ${TESSARON_HOST_HEADERS}/${entry} SYMBOLIC)
endforeach()
add_library(Boost::boost INTERFACE IMPORTED)
target_include_directories(Boost::boost SYSTEM INTERFACE ${TESSARON_HOST_HEADERS})
# Every target may include picojson and concurrentqueue as the Linux build finds them in the system's folder.
include_directories(SYSTEM ${TESSARON_HOST_HEADERS})

find_package(Threads REQUIRED)

# What the toolchain file asks of every compilation (the 32-bit one: SSE2 for doubles).
add_compile_options(${TESSARON_MINGW_COMPILE_OPTIONS})

# GoogleTest from Debian's sources, built with the cross compiler (its targets are GTest::gtest and the like).
if(TESSARON_WINDOWS_SUITES)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

# Numbers print as on Linux (C99 printf rather than the system's own); no min/max macros from <windows.h>.
add_compile_definitions(__USE_MINGW_ANSI_STDIO=1 NOMINMAX WIN32_LEAN_AND_MEAN)
# What a REAPER user's machine does not have is linked in: the C++ runtime, libgcc and winpthreads.
add_link_options(-static)

enable_language(RC)
enable_testing()

foreach(folder IN LISTS TESSARON_WINDOWS_FOLDERS)
  add_subdirectory(${folder})
endforeach()
