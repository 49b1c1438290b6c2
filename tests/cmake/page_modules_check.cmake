# Run with cmake -P: the configure check on a pages folder without node modules must stop
# with the set-up command in its text (the test expects the failure and that text).
include("${SOURCE_DIR}/cmake/SorvaniPageModules.cmake")
set(empty "${WORK_DIR}/web-without-modules")
file(REMOVE_RECURSE "${empty}")
file(MAKE_DIRECTORY "${empty}")
sorvani_require_page_modules("${empty}")
