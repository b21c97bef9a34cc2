# The WebAssembly builds, with Debian's emscripten (web/build.sh configures
# them with emcmake).
#   mecforge       mecforge.js, a command for Node on the real files of the
#                  current folder and its real standard output
#   mecforge_web   mecforge_web.js and .wasm, the page worker's module: one
#                  instance converts many designs in a folder in memory
set(MECFORGE_WASM_DIR ${PROJECT_SOURCE_DIR}/src/platform/wasm)

target_link_options(mecforge PRIVATE
  -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sSINGLE_FILE=1
  --js-library=${MECFORGE_WASM_DIR}/node_host.js)

add_executable(mecforge_web src/app/web/convert.cpp src/app/mecforge/run.cpp)
target_link_libraries(mecforge_web PRIVATE mecforge_inspect)
target_compile_options(mecforge_web PRIVATE ${MECFORGE_WARNINGS} ${MECFORGE_PLAIN_CODE})
target_link_options(mecforge_web PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=createMecforge -sENVIRONMENT=worker
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sALLOW_MEMORY_GROWTH=1 -lworkerfs.js
  -sEXPORTED_FUNCTIONS=_ConvertDesign,_LastModelCode,_LastMecName,_InspectDesign,_LastCodeOnWindows,_Text1252,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=FS,WORKERFS,ccall,UTF8ToString
  --js-library=${MECFORGE_WASM_DIR}/page_host.js)
set_property(TARGET mecforge mecforge_web APPEND PROPERTY LINK_DEPENDS
  ${MECFORGE_WASM_DIR}/node_host.js ${MECFORGE_WASM_DIR}/page_host.js)
