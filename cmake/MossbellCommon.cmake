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
    target_compile_options(mossbell_common INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(mossbell_common INTERFACE -fsanitize=address,undefined)
endif()

# mossbell_add_test(NAME name SOURCES files... LIBS targets... [TIMEOUT seconds] [LABELS labels...])
# Every test runs headless; the test scripts add the WebEngine sandbox switch when run as root.
function(mossbell_add_test)
    cmake_parse_arguments(ARG "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE mossbell_common Qt6::Test ${ARG_LIBS})
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    set_tests_properties(${ARG_NAME} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        LABELS "${ARG_LABELS}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MOSSBELL_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()
