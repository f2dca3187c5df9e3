# TESSARON_SANITIZE: "address" (AddressSanitizer + UndefinedBehaviorSanitizer), "thread" or empty.
set(TESSARON_SANITIZE "" CACHE STRING "Sanitizers for the whole build: address, thread or empty")

if(TESSARON_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(TESSARON_SANITIZE STREQUAL "thread")
  # GCC warns that ThreadSanitizer does not model std::atomic_thread_fence (used inside the lock-free queue);
  # the queue is exercised by the threaded suites anyway, so the warning must not fail the build.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
  add_link_options(-fsanitize=thread)
elseif(NOT TESSARON_SANITIZE STREQUAL "")
  message(FATAL_ERROR "Unknown TESSARON_SANITIZE value: ${TESSARON_SANITIZE}")
endif()
