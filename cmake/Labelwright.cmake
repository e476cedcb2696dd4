# Shared helpers for the subsystem libraries and their test programs.

set(LW_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Unity builds: each library and test program is compiled a batch of sources at a time, so the
# Qt, standard-library and GoogleTest headers are parsed once per batch instead of once per file:
# a full build takes well under half the CPU time it took file by file. Names with internal
# linkage (anonymous namespaces, static functions) must therefore differ between the files of
# one target; a file that cannot share a batch is marked with SKIP_UNITY_BUILD_INCLUSION. Turn it
# off to check that each file still compiles on its own.
option(LW_UNITY_BUILD "Compile libraries and test programs in batches of sources" ON)
set(LW_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per batch in a unity build")

# lw_unity(<target>): batch the target's sources when unity builds are on.
function(lw_unity target)
    if(LW_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${LW_UNITY_BATCH_SIZE})
        # GCC takes the batched sources for headers and warns about every class of theirs that
        # holds a type from an anonymous namespace; for a source file that is no fault.
        target_compile_options(${target} PRIVATE
            $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>)
    endif()
endfunction()
# Calls into shared libraries (Qt above all) go straight through the GOT instead of a PLT stub:
# one jump less and one cache line less per call. A merge print calls Qt hundreds of times per
# label, and its time goes more to instruction fetches than to instructions.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-fno-plt)
endif()
# lld links a program several times faster than BFD ld (a test program with its line tables:
# 0.9 s against 4.7 s), and a build links some fifty programs and modules: about 100 s of CPU
# of the two-core CI build.
option(LW_USE_LLD "Link with lld when it is installed" ON)
find_program(LW_LLD_PROGRAM ld.lld)
if(LW_USE_LLD AND LW_LLD_PROGRAM AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_link_options(-fuse-ld=lld)
endif()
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
    lw_unity(${target})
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
    lw_unity(${name})
    # The cases find the checkout's resources as every program of the build tree does (a
    # second variable here was cut off at the list's semicolon and never reached them).
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 120
                   ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
