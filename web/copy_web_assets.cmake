# Lays out the web edition's served files in DEST, copying only what changed. ASSETS is the one
# asset list ("<served path>=<file>", cmake/OvixAssets.cmake); every file on it must exist (the
# engine module is written into DEST by its own build step). Every file is also named in
# DEST/served_files.txt, the list of files the file server answers with (anything else in DEST,
# such as the build's own files, is never served).
set(served_files)
foreach(asset IN LISTS ASSETS)
  string(REGEX MATCH "^[^=]*" served "${asset}")
  string(REGEX REPLACE "^[^=]*=" "" from "${asset}")
  if(NOT EXISTS ${from})
    message(FATAL_ERROR "web edition: ${from}, served as ${served}, does not exist")
  endif()
  set(to ${DEST}${served})
  if(NOT from STREQUAL to)
    get_filename_component(dir ${to} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${from} ${to}
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot copy ${from} to ${to}")
    endif()
  endif()
  string(REGEX REPLACE "^/" "" relative "${served}")
  list(APPEND served_files ${relative})
endforeach()

list(SORT served_files)
list(JOIN served_files "\n" served_text)
set(list_file ${DEST}/served_files.txt)
if(EXISTS ${list_file})
  file(READ ${list_file} previous_text)
endif()
if(NOT "${previous_text}" STREQUAL "${served_text}\n")
  file(WRITE ${list_file} "${served_text}\n")
endif()
