# TESSARON_SANITIZE: "address" (AddressSanitizer + UndefinedBehaviorSanitizer), "thread" or empty.
set(TESSARON_SANITIZE "" CACHE STRING "Sanitizers for the whole build: address, thread or empty")

if(TESSARON_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(TESSARON_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT TESSARON_SANITIZE STREQUAL "")
  message(FATAL_ERROR "Unknown TESSARON_SANITIZE value: ${TESSARON_SANITIZE}")
endif()
