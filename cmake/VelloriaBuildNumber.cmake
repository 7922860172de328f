# Writes OUTPUT, a header defining VELLORIA_BUILD_NUMBER: the number of commits of the checkout at
# SOURCE_DIR, or 0 outside a git checkout. The file is rewritten only when the number changes, so
# a build after no new commit recompiles nothing.
execute_process(
    COMMAND git rev-list --count HEAD
    WORKING_DIRECTORY ${SOURCE_DIR}
    OUTPUT_VARIABLE count
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET
    RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT count MATCHES "^[0-9]+$")
    set(count 0)
endif()
set(text "#pragma once\n#define VELLORIA_BUILD_NUMBER \"${count}\"\n")
if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
    file(WRITE ${OUTPUT} "${text}")
endif()
