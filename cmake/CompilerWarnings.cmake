# Warnings for every target of the project, linked PRIVATE through kavro_warnings.
add_library(kavro_warnings INTERFACE)
target_compile_options(kavro_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
    -Wconversion -Wformat=2
    -Wimplicit-fallthrough)
if(KAVRO_WARNINGS_AS_ERRORS)
  target_compile_options(kavro_warnings INTERFACE -Werror)
endif()
