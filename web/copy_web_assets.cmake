# Lays out the web edition's served files in DEST, copying only what changed.
# Shell assets are copied when they exist; the web edition's own files always exist, and so does
# the shell's script APP_JS and its render worker WORKER_JS, joined by the build from their parts.
# Every file copied here is also named in DEST/served_files.txt, the list of files the file server
# answers with (anything else in DEST, such as the build's own files, is never served).
set(shell_assets index.html style.css assets/bridge.js icon.png testpage.html)
set(web_assets wasm_glue.js serve.js package.json)
# Written into DEST by the module's own build step.
set(built_assets ovixbrowser.wasm)

function(copy_if_changed from to)
  get_filename_component(dir ${to} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${from} ${to}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot copy ${from} to ${to}")
  endif()
  file(RELATIVE_PATH served ${DEST} ${to})
  set_property(GLOBAL APPEND PROPERTY served_files ${served})
endfunction()

foreach(asset ${shell_assets})
  if(EXISTS ${SOURCE_ROOT}/shell/${asset})
    copy_if_changed(${SOURCE_ROOT}/shell/${asset} ${DEST}/${asset})
  endif()
endforeach()
copy_if_changed(${APP_JS} ${DEST}/app.js)
copy_if_changed(${WORKER_JS} ${DEST}/render_worker.js)
foreach(asset ${web_assets})
  copy_if_changed(${SOURCE_ROOT}/web/${asset} ${DEST}/${asset})
endforeach()

get_property(served_files GLOBAL PROPERTY served_files)
list(APPEND served_files ${built_assets})
list(SORT served_files)
list(JOIN served_files "\n" served_text)
set(list_file ${DEST}/served_files.txt)
if(EXISTS ${list_file})
  file(READ ${list_file} previous_text)
endif()
if(NOT "${previous_text}" STREQUAL "${served_text}\n")
  file(WRITE ${list_file} "${served_text}\n")
endif()
