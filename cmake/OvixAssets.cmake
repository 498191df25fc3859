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
  /reading_faces.css=${PROJECT_SOURCE_DIR}/shell/reading_faces.css
  /assets/bridge.js=${PROJECT_SOURCE_DIR}/shell/assets/bridge.js
  /wasm_glue.js=${PROJECT_SOURCE_DIR}/web/wasm_glue.js
  /ovixbrowser.wasm=${OVIX_WASM_MODULE}
  /icon.png=${PROJECT_SOURCE_DIR}/shell/icon.png
  /testpage.html=${OVIX_GENERATED_DIR}/shell/testpage.html
  /serve.js=${PROJECT_SOURCE_DIR}/web/serve.js
  /package.json=${OVIX_GENERATED_DIR}/web/package.json)

# Served by the web edition only, made by its build from the installed faces
# (scripts/fonts/make_web_fonts.js): the Latin faces of reading mode and their licence. The
# desktop program draws with the same faces installed on the system, so it does not carry them.
set(OVIX_WEB_FONT_DIR ${OVIX_GENERATED_DIR}/fonts)
set(OVIX_WEB_FONT_NAMES
  LiberationSans-Regular.woff2 LiberationSans-Bold.woff2
  LiberationSerif-Regular.woff2 LiberationSerif-Bold.woff2
  LiberationMono-Regular.woff2 LiberationMono-Bold.woff2
  LICENSE-Liberation.txt)
set(OVIX_WEB_ONLY_ASSETS)
set(OVIX_WEB_FONT_FILES)
foreach(name IN LISTS OVIX_WEB_FONT_NAMES)
  list(APPEND OVIX_WEB_ONLY_ASSETS /fonts/${name}=${OVIX_WEB_FONT_DIR}/${name})
  list(APPEND OVIX_WEB_FONT_FILES ${OVIX_WEB_FONT_DIR}/${name})
endforeach()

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
