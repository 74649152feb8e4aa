# Warnings for every target of the project, linked PRIVATE through kavro_warnings.
add_library(kavro_warnings INTERFACE)
add_library(Kavro::warnings ALIAS kavro_warnings)
target_compile_options(kavro_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
    -Wconversion -Wformat=2
    -Wimplicit-fallthrough)
# clang's -Wconversion takes in the sign conversions that g++ leaves to -Wsign-conversion: keep
# the same set of warnings with both compilers.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(kavro_warnings INTERFACE -Wno-sign-conversion)
endif()
if(KAVRO_WARNINGS_AS_ERRORS)
  target_compile_options(kavro_warnings INTERFACE -Werror)
endif()
