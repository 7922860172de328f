# The build number is the checkout's commit count, and 0 where git finds no checkout.
# usage: cmake -DSOURCE_DIR=... -DWORK_DIR=... -P build_number_test.cmake
set(header ${WORK_DIR}/build_number_test.h)
file(REMOVE ${header})

execute_process(COMMAND git rev-list --count HEAD WORKING_DIRECTORY ${SOURCE_DIR}
                OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(status EQUAL 0)
    set(OUTPUT ${header})
    include(${SOURCE_DIR}/cmake/VelloriaBuildNumber.cmake)
    file(READ ${header} text)
    if(NOT text MATCHES "#define VELLORIA_BUILD_NUMBER \"${count}\"\n")
        message(FATAL_ERROR "in the checkout: expected build ${count}, got: ${text}")
    endif()
endif()

set(ENV{GIT_DIR} ${WORK_DIR}/no-such-repository)
set(OUTPUT ${header})
include(${SOURCE_DIR}/cmake/VelloriaBuildNumber.cmake)
file(READ ${header} text)
if(NOT text MATCHES "#define VELLORIA_BUILD_NUMBER \"0\"\n")
    message(FATAL_ERROR "outside a checkout: expected build 0, got: ${text}")
endif()
