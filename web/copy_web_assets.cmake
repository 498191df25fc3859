# Lays out the web edition's served files in DEST, copying only what changed.
# Shell assets are copied when they exist; the web edition's own files always exist, and so does
# the shell's script APP_JS and its render worker WORKER_JS, joined by the build from their parts.
set(shell_assets index.html style.css assets/bridge.js icon.png testpage.html)
set(web_assets wasm_glue.js serve.js package.json)

function(copy_if_changed from to)
  get_filename_component(dir ${to} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${from} ${to}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot copy ${from} to ${to}")
  endif()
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
