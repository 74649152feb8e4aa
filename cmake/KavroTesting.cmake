# kavro_add_test(NAME [CORE] SOURCES... LIBS...): one GoogleTest executable, its cases registered
# with CTest. CORE marks the tests of the libraries without Qt and of kavro-cli: they carry the
# label "core", and the target kavro_core_tests builds them all (the sanitizer run, preset "asan").
# Each property takes one value here: the discovery does not keep a list's ";".
include(GoogleTest)
add_custom_target(kavro_core_tests)
function(kavro_add_test name)
  cmake_parse_arguments(ARG "CORE" "" "SOURCES;LIBS" ${ARGN})
  set(labels)
  if(ARG_CORE)
    add_dependencies(kavro_core_tests ${name})
    set(labels LABELS core)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Kavro::test_support GTest::gtest GTest::gtest_main Kavro::warnings)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
      KAVRO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KAVRO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen ENVIRONMENT_MODIFICATION LC_ALL=set:C.UTF-8
                 ${labels})
endfunction()
