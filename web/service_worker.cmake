# Writes the page's service worker into the site folder with the SHA-256
# digest of every file it keeps, and its cache named by a digest of them all,
# so each build has a cache of its own. It keeps every file of the folder but
# itself, the one-file page (made for the disk) and the compressed twins.
# cmake -DSITE=folder -DTEMPLATE=service_worker.js.in -P this file.
file(GLOB names RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM names sw.js glimmerthief.html)
list(FILTER names EXCLUDE REGEX "\\.(gz|br)$")
list(SORT names)
set(digests "")
set(GLT_SITE_DIGESTS "")
foreach(name IN LISTS names)
  file(SHA256 ${SITE}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  string(APPEND GLT_SITE_DIGESTS "  '${name}': '${digest}',\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 GLT_SITE_VERSION)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
