# Shared helpers for the subsystem libraries and their test programs.

set(LW_WARNINGS -Wall -Wextra -Wno-unused-parameter)
# GCC 12 folds a pair of double -> float -> double roundings into nothing when it vectorizes
# straight-line code; layouts and bounds rely on that rounding.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fno-tree-slp-vectorize)
endif()

# lw_add_library(<target> [LINKS <targets>...])
# One static library made of every source in the calling folder (ui/ subfolders excluded:
# those belong to the widgets library).
function(lw_add_library target)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    if(NOT sources)
        # A folder whose first code has not arrived yet: keep the target so dependents link.
        add_library(${target} INTERFACE)
        target_link_libraries(${target} INTERFACE ${ARG_LINKS})
        return()
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
    target_compile_options(${target} PRIVATE ${LW_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARG_LINKS})
endfunction()

# lw_add_test(<name> LINKS <targets>...)
# One GoogleTest program made of every source in the calling folder, linked with the shared
# test main (offscreen Qt application, fixed locale, fresh HOME), each case registered with CTest.
function(lw_add_test name)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    # Test code is compiled without optimisation: it is most of the build's compile time on two
    # cores and gains little from -O2; the libraries under test keep their optimisation.
    target_compile_options(${name} PRIVATE ${LW_WARNINGS} -O0)
    target_compile_definitions(${name} PRIVATE
        LW_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
    target_link_libraries(${name} PRIVATE lw_test_main ${ARG_LINKS} GTest::gtest GTest::gmock)
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 120
                   ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LABELWRIGHT_RESOURCES=${PROJECT_SOURCE_DIR}/resources")
endfunction()
