# tessaron_dialog_resources(<target> <script.rc> [INCLUDE_DIRS <folders...>])
#
# Compiles the dialogs of a resource script (DIALOGEX resources of CONTROL lines, as windres reads them) into a table
# that every binary linking <target> carries, registered under that binary's module handle, so that
# CreateDialogParamA(module, MAKEINTRESOURCE(id), ...) finds them with no file beside the binary. The script's
# "quoted" includes are found next to it or in INCLUDE_DIRS; changing any of them regenerates the table.
# Call it once per script, on the library (or executable) whose code creates the dialogs.
function(tessaron_dialog_resources target script)
  if(WIN32)
    # The resource compiler compiles the script into every binary that links <target>, as its own resources.
    get_filename_component(script_path ${script} ABSOLUTE)
    target_sources(${target} INTERFACE ${script_path})
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "INCLUDE_DIRS" ${ARGN})
  get_filename_component(script_path ${script} ABSOLUTE)
  get_filename_component(stem ${script} NAME_WE)
  set(library ${target}_${stem}_dialogs)
  set(table ${CMAKE_CURRENT_BINARY_DIR}/${library}.cpp)
  set(include_arguments)
  foreach(folder IN LISTS ARG_INCLUDE_DIRS)
    get_filename_component(folder_path ${folder} ABSOLUTE)
    list(APPEND include_arguments -I ${folder_path})
  endforeach()
  add_custom_command(
    OUTPUT ${table}
    COMMAND tessaron-rcgen ${script_path} ${table} --depfile ${table}.d ${include_arguments}
    DEPENDS tessaron-rcgen ${script_path}
    DEPFILE ${table}.d
    COMMENT "Compiling the dialogs of ${stem}.rc for the headless Win32"
    VERBATIM)
  add_library(${library} STATIC ${table})
  target_link_libraries(${library} PUBLIC win32)
  tessaron_warnings(${library})
  # Nothing refers to the table by name: it registers itself, so the linker must keep all of it.
  target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
endfunction()
