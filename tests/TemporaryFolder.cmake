# The tests' temporary folder (TMPDIR, set by the test support): emptied before the tests run (MODE=empty) and
# checked afterwards (MODE=check), which fails listing whatever a test left behind.
if(MODE STREQUAL "empty")
    file(REMOVE_RECURSE "${FOLDER}")
    file(MAKE_DIRECTORY "${FOLDER}")
    return()
endif()
file(GLOB left LIST_DIRECTORIES true "${FOLDER}/*")
if(left)
    list(JOIN left "\n  " listed)
    message(FATAL_ERROR "Tests left these in their temporary folder:\n  ${listed}")
endif()
message(STATUS "Nothing was left in ${FOLDER}")
