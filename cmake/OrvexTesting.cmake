# orvex_add_gtest(NAME <name> LABEL <unit|integration> SOURCES ... LIBS ... [TIMEOUT s])
# One CTest test per GoogleTest case, so the summary counts real cases.
include(GoogleTest)
find_package(GTest REQUIRED)

function(orvex_add_gtest)
    cmake_parse_arguments(T "" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    orvex_target_defaults(${T_NAME})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # Tests find the sources and the build tree through these (an ENVIRONMENT list does not
    # survive test discovery's argument passing).
    target_compile_definitions(${T_NAME} PRIVATE
        ORVEX_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ORVEX_TEST_BUILD_DIR="${CMAKE_BINARY_DIR}")
    gtest_discover_tests(${T_NAME}
        PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT}
        DISCOVERY_TIMEOUT 60)
endfunction()

# orvex_add_gui_test(NAME <name> COMMAND ... [TIMEOUT s]): one test under its own Xvfb and bus.
function(orvex_add_gui_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "COMMAND" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 180)
    endif()
    add_test(NAME ${T_NAME} COMMAND ${PROJECT_SOURCE_DIR}/scripts/under-xvfb.sh ${T_COMMAND})
    set_tests_properties(${T_NAME} PROPERTIES LABELS gui TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "ORVEX_SOURCE_DIR=${PROJECT_SOURCE_DIR};ORVEX_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()
