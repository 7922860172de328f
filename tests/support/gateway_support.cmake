# The fake OpenAI-compatible provider and the real gateway started against it: plain C++, for the
# gateway's own tests, the app's client tests and the gateway benchmark, so it is included by
# the top level whenever tests or benchmarks are built.
find_package(Threads REQUIRED)
pkg_check_modules(Httplib REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(ZLIB REQUIRED)
add_library(velloria_gateway_support STATIC
    ${CMAKE_CURRENT_LIST_DIR}/chat_answers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/child_process.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fake_provider.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gateway_process.cpp
    ${CMAKE_CURRENT_LIST_DIR}/loopback_listen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/loopback_port.cpp
    ${CMAKE_CURRENT_LIST_DIR}/temp_folder.cpp
)
set_target_properties(velloria_gateway_support PROPERTIES AUTOMOC OFF)
target_include_directories(velloria_gateway_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(velloria_gateway_support PUBLIC PkgConfig::Httplib Threads::Threads
    PRIVATE ZLIB::ZLIB)

# Redis and HAProxy started by a test or benchmark, for several gateway copies sharing state.
pkg_check_modules(Hiredis REQUIRED IMPORTED_TARGET hiredis)
add_library(velloria_cluster_support STATIC
    ${CMAKE_CURRENT_LIST_DIR}/haproxy_front.cpp
    ${CMAKE_CURRENT_LIST_DIR}/redis_server.cpp
)
set_target_properties(velloria_cluster_support PROPERTIES AUTOMOC OFF)
target_link_libraries(velloria_cluster_support PUBLIC velloria_gateway_support PRIVATE PkgConfig::Hiredis)
target_compile_definitions(velloria_cluster_support PUBLIC
    VELLORIA_HAPROXY_CONFIG="${PROJECT_SOURCE_DIR}/packaging/haproxy/velloria-gateway.cfg")
