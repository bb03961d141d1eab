# What the page ships ready-made in its data, under assets/prebuilt: the font atlas and the
# scenes' navigation meshes, so a first visit neither rasterises nor bakes. The native
# ironhouse_page_prebuilt makes them with the game's own code (make web builds it in the debug
# tree first), again whenever it, a scene or the font changes; the page still checks their keys.
set(IRONHOUSE_PAGE_PREBUILT "${CMAKE_SOURCE_DIR}/build/debug/ironhouse_page_prebuilt" CACHE FILEPATH
    "The native program that makes what the page ships prebuilt")
if(NOT EXISTS "${IRONHOUSE_PAGE_PREBUILT}")
  message(FATAL_ERROR "No ${IRONHOUSE_PAGE_PREBUILT}: make page-prebuilt (which make web runs) builds it")
endif()
set(page_prebuilt ${CMAKE_BINARY_DIR}/prebuilt)
file(GLOB page_scenes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/scenes/*.json)
add_custom_command(OUTPUT ${page_prebuilt}/font-atlas.bin
  COMMAND ${IRONHOUSE_PAGE_PREBUILT} ${page_prebuilt} ${CMAKE_SOURCE_DIR}/assets ${IRONHOUSE_FONT_FILE}
  DEPENDS ${IRONHOUSE_PAGE_PREBUILT} ${page_scenes} ${IRONHOUSE_FONT_FILE}
  COMMENT "The page's prebuilt font atlas and navigation meshes")
add_custom_target(ironhouse_page_prebuilt_files DEPENDS ${page_prebuilt}/font-atlas.bin)
add_dependencies(ironhouse ironhouse_page_prebuilt_files)
target_link_options(ironhouse PRIVATE "SHELL:--preload-file ${page_prebuilt}@/game/assets/prebuilt")
set_property(TARGET ironhouse APPEND PROPERTY LINK_DEPENDS ${page_prebuilt}/font-atlas.bin)
