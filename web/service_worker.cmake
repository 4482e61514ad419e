# Writes the page's service worker into the site folder: its cache is named
# by a digest of every file the worker keeps, so each build has a cache of
# its own. cmake -DSITE=folder -DTEMPLATE=service_worker.js.in -P this file.
file(GLOB names RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM names sw.js)
list(SORT names)
set(digests "")
set(quoted "")
foreach(name IN LISTS names)
  file(SHA256 ${SITE}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  list(APPEND quoted "'${name}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 GLT_SITE_VERSION)
list(JOIN quoted ", " GLT_SITE_FILES)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
