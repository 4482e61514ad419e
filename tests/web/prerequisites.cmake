# cmake -DNATIVE_BUILD=FOLDER -DMODULES=FOLDER -P prerequisites.cmake: what
# the page's tests need besides the page, each missing one said in a line
# with the command that makes it.
set(missing)
foreach(program bin/glt-console tests/bin/glt-test-routes)
  if(NOT EXISTS ${NATIVE_BUILD}/${program})
    list(APPEND missing "no ${NATIVE_BUILD}/${program}: the tests compare the page with the native programs \
(cmake --preset default && cmake --build --preset default; -DGLT_NATIVE_BUILD=FOLDER names another build)")
  endif()
endforeach()
foreach(module puppeteer-core axe-core)
  if(NOT EXISTS ${MODULES}/${module}/package.json)
    list(APPEND missing "no ${MODULES}/${module}: the tests drive the browsers through it (npm ci in web/)")
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n" shown)
  message(FATAL_ERROR "${shown}")
endif()
