# TESSARON_SANITIZE: "address" (AddressSanitizer + UndefinedBehaviorSanitizer), "thread" or empty.
set(TESSARON_SANITIZE "" CACHE STRING "Sanitizers for the whole build: address, thread or empty")

if(TESSARON_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(TESSARON_SANITIZE STREQUAL "thread")
  # GCC warns that ThreadSanitizer does not model std::atomic_thread_fence (used inside the lock-free queue);
  # the queue is exercised by the threaded suites anyway, so the warning must not fail the build.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer $<$<CXX_COMPILER_ID:GNU>:-Wno-tsan>)
  add_link_options(-fsanitize=thread)
elseif(NOT TESSARON_SANITIZE STREQUAL "")
  message(FATAL_ERROR "Unknown TESSARON_SANITIZE value: ${TESSARON_SANITIZE}")
endif()

# GCC links AddressSanitizer's runtime as a shared library; Clang links it into executables unless told otherwise, and
# then a module linked with --no-undefined (the plug-in's) cannot be linked. Clang is told to link it as GCC does,
# and programs find it in Clang's runtime folder. (Clang's shared ThreadSanitizer runtime fails at start-up here; the
# ThreadSanitizer build links no module.)
if(TESSARON_SANITIZE STREQUAL "address" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir OUTPUT_VARIABLE runtimeDir
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  add_link_options(-shared-libsan -Wl,-rpath,${runtimeDir})
endif()
