# The layering check as a test: every target's link list is written to a file at generate time, and layering_check
# holds it, with every #include of the checked folders, against layering/Layers.txt.

# The build targets defined in a folder and the folders below it.
function(tessaron_targets_below folder result)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    tessaron_targets_below(${subfolder} below)
    list(APPEND targets ${below})
  endforeach()
  set(${result} ${targets} PARENT_SCOPE)
endfunction()

# tessaron_layering_test(FOLDERS <folders...>)
# One line per library and program of the folders: "<target> <folder> <links...>" (what target_link_libraries gave
# it, before CMake follows the links further).
function(tessaron_layering_test)
  cmake_parse_arguments(ARG "" "" "FOLDERS" ${ARGN})
  set(lines "")
  foreach(folder IN LISTS ARG_FOLDERS)
    tessaron_targets_below(${PROJECT_SOURCE_DIR}/${folder} targets)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(source ${target} SOURCE_DIR)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
      if(type STREQUAL "INTERFACE_LIBRARY")
        set(property INTERFACE_LINK_LIBRARIES)
      elseif(type STREQUAL "UTILITY")
        continue()
      else()
        set(property LINK_LIBRARIES)
      endif()
      string(APPEND lines "${target} ${relative} $<JOIN:$<TARGET_PROPERTY:${target},${property}>, >\n")
    endforeach()
  endforeach()
  set(linkLists ${PROJECT_BINARY_DIR}/layering/link-lists.txt)
  file(GENERATE OUTPUT ${linkLists} CONTENT "${lines}")
  if(NOT TESSARON_ONLY_THREADED)
    add_test(NAME layering COMMAND layering_check ${PROJECT_SOURCE_DIR}/layering/Layers.txt ${PROJECT_SOURCE_DIR}
                                   ${linkLists})
  endif()
endfunction()
