# kavro_public_headers(TARGET FOLDER): the headers of FOLDER (a folder of the source tree, "base")
# are included as "FOLDER/Name.h" by TARGET and by the targets that link it, and by no other. Each
# library has a folder of its own in the build tree, include/TARGET/, holding a link named FOLDER
# to its source folder; that folder is on the library's public include path, and the project root
# is on none. So a file may include only what its target links.
function(kavro_public_headers target folder)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
