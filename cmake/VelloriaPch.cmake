# Precompiled headers: the Qt headers nearly every file includes are compiled once for each kind
# of target (core libraries, screens libraries, test suites with and without Widgets) and reused
# by every target of that kind. The donors link only what their headers need, so the macros a
# donor defines are a subset of every user's.

set(VELLORIA_PCH_CORE_HEADERS
    <QByteArray> <QColor> <QHash> <QImage> <QList> <QObject> <QPainter> <QPointer> <QString>
    <QStringList> <QUrl> <functional> <memory> <optional>)
set(VELLORIA_PCH_SCREENS_HEADERS ${VELLORIA_PCH_CORE_HEADERS}
    <QHBoxLayout> <QLabel> <QPushButton> <QVBoxLayout> <QWidget>)

file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch_anchor.cpp
     CONTENT "// The one source of the libraries that hold shared precompiled headers.\n")

function(velloria_pch_donor name)
    cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
    add_library(${name} STATIC ${CMAKE_BINARY_DIR}/pch_anchor.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF POSITION_INDEPENDENT_CODE ON)
endfunction()

velloria_pch_donor(velloria_pch_core HEADERS ${VELLORIA_PCH_CORE_HEADERS}
    LIBS Qt6::Core Qt6::Gui)
velloria_pch_donor(velloria_pch_screens HEADERS ${VELLORIA_PCH_SCREENS_HEADERS}
    LIBS Qt6::Core Qt6::Gui Qt6::Widgets)

# velloria_precompile(TARGET CORE|SCREENS|TESTS|TESTS_WIDGETS)
function(velloria_precompile target kind)
    string(TOLOWER ${kind} kind)
    target_precompile_headers(${target} REUSE_FROM velloria_pch_${kind})
    target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()

# The test suites' donors add GoogleTest, the heaviest header they all include.
function(velloria_pch_test_donors)
    velloria_pch_donor(velloria_pch_tests HEADERS ${VELLORIA_PCH_CORE_HEADERS} <gtest/gtest.h>
        LIBS Qt6::Core Qt6::Gui GTest::gtest)
    velloria_pch_donor(velloria_pch_tests_widgets
        HEADERS ${VELLORIA_PCH_SCREENS_HEADERS} <gtest/gtest.h>
        LIBS Qt6::Core Qt6::Gui Qt6::Widgets GTest::gtest)
endfunction()
