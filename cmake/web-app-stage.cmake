# cmake -DSOURCE=<repo> -DPAGE=<build>/page -P web-app-stage.cmake: copies the app's files into
# the page and names the service worker's cache after a hash of the build's files, so any change
# to the game gives the phone a new offline copy.
set(web ${SOURCE}/src/app/web)
file(MAKE_DIRECTORY ${PAGE}/icons)
file(COPY ${web}/app.js ${web}/manifest.webmanifest DESTINATION ${PAGE})
file(COPY ${web}/icons/ironhouse-192.png DESTINATION ${PAGE}/icons)
file(COPY_FILE ${SOURCE}/assets/desktop/icons/512x512/apps/ironhouse.png ${PAGE}/icons/ironhouse-512.png)
set(digest "")
foreach(f index.html ironhouse.js ironhouse.wasm ironhouse.data app.js manifest.webmanifest)
  file(SHA256 ${PAGE}/${f} h)
  string(APPEND digest ${h})
endforeach()
string(SHA256 digest "${digest}")
string(SUBSTRING ${digest} 0 16 IRONHOUSE_BUILD)
configure_file(${web}/sw.js ${PAGE}/sw.js @ONLY)
