# The browser build: tovinstl as WebAssembly with the web back end, and the site around it
# in ${CMAKE_BINARY_DIR}/site (static files any web server can publish). Configured by
# scripts/web.sh with emcmake; TOV_TOVTOOL names a native tovtool, which makes the demo
# installation the page carries, and TOV_XTERM the folder of the pinned xterm.js package.
set(TOV_TOVTOOL "" CACHE FILEPATH "A native tovtool, for the page's demo installation")
set(TOV_XTERM "${CMAKE_SOURCE_DIR}/web/node_modules/@xterm/xterm" CACHE PATH "xterm.js")

add_executable(tovinstl-web src/web_main.cpp)
target_link_libraries(tovinstl-web PRIVATE tov)
set_target_properties(tovinstl-web PROPERTIES OUTPUT_NAME tovinstl SUFFIX ".js")
# Asyncify lets the key wait hand control back to the page. Each run is a fresh instance
# (MODULARIZE), so nothing of one run reaches the next; the page calls tov_run itself.
target_link_options(tovinstl-web PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sMODULARIZE -sEXPORT_NAME=createTovinstl
  -sINVOKE_RUN=0 -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH -sFORCE_FILESYSTEM
  "-sEXPORTED_FUNCTIONS=['_main','_tov_run']" "-sEXPORTED_RUNTIME_METHODS=['FS','ccall']"
  --js-library ${CMAKE_SOURCE_DIR}/src/screen/web_filesystem.js)
set_property(TARGET tovinstl-web APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/screen/web_filesystem.js)

set(site ${CMAKE_BINARY_DIR}/site)
set(page_files index.html page.js files.js style.css)
set(site_outputs "")
foreach(f IN LISTS page_files)
  add_custom_command(OUTPUT ${site}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${f} ${site}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${f})
  list(APPEND site_outputs ${site}/${f})
endforeach()
add_custom_command(OUTPUT ${site}/xterm.js ${site}/xterm.css
  COMMAND ${CMAKE_COMMAND} -E copy ${TOV_XTERM}/lib/xterm.js ${site}/xterm.js
  COMMAND ${CMAKE_COMMAND} -E copy ${TOV_XTERM}/css/xterm.css ${site}/xterm.css
  DEPENDS ${TOV_XTERM}/lib/xterm.js ${TOV_XTERM}/css/xterm.css)
add_custom_command(OUTPUT ${site}/tovinstl.js ${site}/tovinstl.wasm
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE_DIR:tovinstl-web>/tovinstl.js
          $<TARGET_FILE_DIR:tovinstl-web>/tovinstl.wasm ${site}/
  DEPENDS tovinstl-web)
if(NOT TOV_TOVTOOL)
  message(FATAL_ERROR "TOV_TOVTOOL must name a native tovtool (the page's demo installation)")
endif()
add_custom_command(OUTPUT ${site}/demo/TOV.EXE
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${site}/demo
  COMMAND ${TOV_TOVTOOL} demo ${site}/demo
  DEPENDS ${TOV_TOVTOOL})
add_custom_target(site ALL DEPENDS ${site_outputs} ${site}/xterm.js ${site}/tovinstl.js
                                   ${site}/demo/TOV.EXE)
