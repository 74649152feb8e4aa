# The grammar tarballs are checked before anything in them is used: a tarball whose SHA-256 is
# not the list's stops the build with an error that names the package, and leaves nothing
# unpacked; the right one is unpacked once. Run by CTest: cmake -DWORK=DIR -P this file.
if(NOT DEFINED STEP)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK}/tarballs ${WORK}/package)
  file(WRITE ${WORK}/package/package.json "{\"name\": \"tree-sitter-demo\"}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf ${WORK}/tarballs/tree-sitter-demo-1.0.0.tgz
                          package WORKING_DIRECTORY ${WORK})
  file(SHA256 ${WORK}/tarballs/tree-sitter-demo-1.0.0.tgz good)
  foreach(step bad good)
    if(step STREQUAL "bad")
      set(sha 0000000000000000000000000000000000000000000000000000000000000000)
    else()
      set(sha ${good})
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -DSTEP=${step} -DSHA=${sha} -DWORK=${WORK}
                            -P ${CMAKE_CURRENT_LIST_FILE}
                    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE failed OUTPUT_VARIABLE out
                    ERROR_VARIABLE out)
    set(unpacked ${WORK}/grammar-sources/tree-sitter-demo-1.0.0/package/package.json)
    if(step STREQUAL "bad")
      if(NOT failed OR NOT out MATCHES "tree-sitter-demo@1.0.0.*not used" OR EXISTS ${unpacked})
        message(FATAL_ERROR "a wrong SHA-256 was not refused: ${out}")
      endif()
    elseif(failed OR NOT EXISTS ${unpacked})
      message(FATAL_ERROR "the right tarball was not unpacked: ${out}")
    endif()
  endforeach()
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../Grammars.cmake)
set(KAVRO_GRAMMAR_PACKAGES ${WORK}/tarballs)
set(KAVRO_GRAMMAR_demo_PACKAGE tree-sitter-demo)
set(KAVRO_GRAMMAR_demo_VERSION 1.0.0)
set(KAVRO_GRAMMAR_demo_SHA256 ${SHA})
kavro_unpack_grammar(demo folder)
