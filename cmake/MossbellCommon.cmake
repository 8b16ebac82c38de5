# One interface target carries the warning flags, the Qt defines and the sanitizer switches,
# so every library, program and test of the tree is built the same way.
add_library(mossbell_common INTERFACE)
target_compile_options(mossbell_common INTERFACE
    -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual)
target_compile_definitions(mossbell_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
if(MOSSBELL_WERROR)
    target_compile_options(mossbell_common INTERFACE -Werror)
endif()
if(MOSSBELL_SANITIZE)
    # -O1, as the sanitizers advise: their reports keep readable stacks, and the tree compiles in
    # little more than half the time it takes at the build type's -O3 (the later -O wins).
    target_compile_options(mossbell_common INTERFACE -O1
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(mossbell_common INTERFACE -fsanitize=address,undefined)
endif()

# The Qt modules every test is built against. One set for all, so that the Qt headers of the tests
# are parsed once, into the precompiled header of mossbell_testpch (tests/CMakeLists.txt), and every
# test compiles with the same Qt macros that the header was made with (QtTest's headers choose
# what they declare by the QT_*_LIB macros, so a test with another set could not reuse it).
set(MOSSBELL_TEST_QT_MODULES
    Qt6::Test Qt6::Widgets Qt6::Network Qt6::DBus Qt6::WebEngineCore Qt6::WebEngineWidgets)
# Qt's test module defines the folders of each test's build and sources, for QFINDTESTDATA, which
# no test of ours uses; they differ from folder to folder and would keep every test of another
# folder than the header's from reusing it.
set(MOSSBELL_TEST_UNDEFINES -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)

# mossbell_add_test(NAME name SOURCES files... LIBS targets... [TIMEOUT seconds] [COST seconds]
#                   [LABELS labels...] [LAUNCHER command...])
# Every test runs headless; the test scripts add the WebEngine sandbox switch when run as root.
# No test reaches the desktop's session bus, so that a run on a desktop puts up no notification:
# the bus's address names none. LAUNCHER runs the test inside another command, such as a private
# session bus of its own (dbus-run-session ... --, which sets the address for the test).
# COST is about how long the test runs: ctest starts the longest first, also in a new build that
# has no timings of its own yet, so that a parallel run does not end on one long test alone.
function(mossbell_add_test)
    cmake_parse_arguments(ARG "" "NAME;TIMEOUT;COST" "SOURCES;LIBS;LABELS;LAUNCHER" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME}
        PRIVATE mossbell_common ${MOSSBELL_TEST_QT_MODULES} ${ARG_LIBS})
    target_compile_options(${ARG_NAME} PRIVATE ${MOSSBELL_TEST_UNDEFINES})
    target_precompile_headers(${ARG_NAME} REUSE_FROM mossbell_testpch)
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_LAUNCHER} $<TARGET_FILE:${ARG_NAME}>)
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    set_tests_properties(${ARG_NAME} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        LABELS "${ARG_LABELS}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MOSSBELL_BUILD_DIR=${CMAKE_BINARY_DIR};DBUS_SESSION_BUS_ADDRESS=unix:path=${CMAKE_BINARY_DIR}/no-session-bus")
    if(ARG_COST)
        set_tests_properties(${ARG_NAME} PROPERTIES COST ${ARG_COST})
    endif()
endfunction()
