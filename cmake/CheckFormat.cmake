# cmake -DCLANG_FORMAT=... -DGIT=... -DSOURCE_DIR=... -P CheckFormat.cmake
# Fails when a C++ file of the repository is not as clang-format writes it with the repository's
# .clang-format (the folders with a .clang-format of their own, such as the examples, follow it).
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} ls-files -- *.cpp *.h
                OUTPUT_VARIABLE files RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "git ls-files failed in ${SOURCE_DIR}")
endif()
string(REPLACE "\n" ";" files "${files}")
list(FILTER files EXCLUDE REGEX "^$")
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "no C++ files found in ${SOURCE_DIR}")
endif()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${files}
                WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Not formatted as clang-format writes it (above): run clang-format -i on it")
endif()
message(STATUS "${count} C++ files as clang-format writes them")
