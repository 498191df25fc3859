# The shell's web assets: the one list of the files that the desktop program embeds and the web
# edition serves, as "<served path>=<file>". The version, from project(), is written into the
# files that show it (@OVIX_VERSION@ in their sources); those, the joined shell script and render
# worker and the engine module live in the build tree, every other file in the source tree. A listed source file
# that is missing stops the configure.

set(OVIX_VERSION ${PROJECT_VERSION})
set(OVIX_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
set(OVIX_APP_JS ${PROJECT_BINARY_DIR}/shell/app.js)
set(OVIX_WORKER_JS ${PROJECT_BINARY_DIR}/shell/render_worker.js)
set(OVIX_WASM_MODULE ${PROJECT_BINARY_DIR}/web/ovixbrowser.wasm)

foreach(versioned shell/index.html shell/testpage.html web/package.json)
  configure_file(${PROJECT_SOURCE_DIR}/${versioned} ${OVIX_GENERATED_DIR}/${versioned} @ONLY)
endforeach()

set(OVIX_ASSETS
  /index.html=${OVIX_GENERATED_DIR}/shell/index.html
  /app.js=${OVIX_APP_JS}
  /render_worker.js=${OVIX_WORKER_JS}
  /style.css=${PROJECT_SOURCE_DIR}/shell/style.css
  /assets/bridge.js=${PROJECT_SOURCE_DIR}/shell/assets/bridge.js
  /wasm_glue.js=${PROJECT_SOURCE_DIR}/web/wasm_glue.js
  /ovixbrowser.wasm=${OVIX_WASM_MODULE}
  /icon.png=${PROJECT_SOURCE_DIR}/shell/icon.png
  /testpage.html=${OVIX_GENERATED_DIR}/shell/testpage.html
  /serve.js=${PROJECT_SOURCE_DIR}/web/serve.js
  /package.json=${OVIX_GENERATED_DIR}/web/package.json)

# Without the web edition there is no engine module to embed; the summary says so.
if(NOT OVIX_BUILD_WASM)
  list(REMOVE_ITEM OVIX_ASSETS /ovixbrowser.wasm=${OVIX_WASM_MODULE})
endif()

set(built ${OVIX_APP_JS} ${OVIX_WORKER_JS} ${OVIX_WASM_MODULE})
foreach(asset IN LISTS OVIX_ASSETS)
  string(REGEX REPLACE "^[^=]*=" "" file "${asset}")
  if(NOT file IN_LIST built AND NOT EXISTS ${file})
    message(FATAL_ERROR "The asset ${asset} is listed in cmake/OvixAssets.cmake but ${file} "
                        "does not exist.")
  endif()
endforeach()

# The list as a file, one "<served path>=<file>" a line, for the tests that check both editions.
set(OVIX_ASSET_LIST ${PROJECT_BINARY_DIR}/asset_list.txt)
string(REPLACE ";" "\n" asset_lines "${OVIX_ASSETS}")
file(CONFIGURE OUTPUT ${OVIX_ASSET_LIST} CONTENT "${asset_lines}\n")
