# The page as a phone's app (included by the web build): its manifest, icons, the tap script and
# the service worker, staged beside the game in page/ after every build of it.
set(web_app_sources
  ${CMAKE_SOURCE_DIR}/src/app/web/sw.js
  ${CMAKE_SOURCE_DIR}/src/app/web/app.js
  ${CMAKE_SOURCE_DIR}/src/app/web/index.html
  ${CMAKE_SOURCE_DIR}/src/app/web/manifest.webmanifest
  ${CMAKE_SOURCE_DIR}/src/app/web/icons/ironhouse-192.png
  ${CMAKE_SOURCE_DIR}/assets/desktop/icons/512x512/apps/ironhouse.png)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/page/sw.js
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DPAGE=${CMAKE_BINARY_DIR}/page
          -P ${CMAKE_SOURCE_DIR}/cmake/web-app-stage.cmake
  DEPENDS ironhouse ${web_app_sources} ${CMAKE_SOURCE_DIR}/cmake/web-app-stage.cmake
  COMMENT "The page's manifest, icons and offline copy")
add_custom_target(ironhouse_web_app ALL DEPENDS ${CMAKE_BINARY_DIR}/page/sw.js)
