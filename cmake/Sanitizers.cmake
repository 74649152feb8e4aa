# Sanitizers for every target of the project: KAVRO_SANITIZERS names them as -fsanitize= takes them
# (the preset "asan" sets address,undefined), and a finding ends the program, so that a test that
# meets one fails. The fuzz build brings its own (KAVRO_FUZZ_SANITIZERS).
set(KAVRO_SANITIZERS "" CACHE STRING
    "The sanitizers every target is built with, as -fsanitize= takes them (address,undefined)")
if(KAVRO_SANITIZERS)
  if(KAVRO_FUZZ)
    message(FATAL_ERROR "KAVRO_FUZZ builds with KAVRO_FUZZ_SANITIZERS: leave KAVRO_SANITIZERS empty")
  endif()
  add_compile_options(-fsanitize=${KAVRO_SANITIZERS} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${KAVRO_SANITIZERS})
  # With the sanitizers' checks inlined, g++ 12 finds "maybe uninitialized" members in the standard
  # library's own code (std::function inside std::regex); the plain build keeps that warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()
