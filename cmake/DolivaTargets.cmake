# Helpers for the project's libraries, tests, benchmarks and fuzz targets.

# The layer rules: which source folder may include which (tools/include-layers/layers.txt, one line
# "folder: folders it may include directly" each). The include check reads them for every include; here they
# are read once so that a library's links can be checked against them.
set(DOLIVA_LAYER_RULES ${CMAKE_SOURCE_DIR}/tools/include-layers/layers.txt)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DOLIVA_LAYER_RULES})
file(STRINGS ${DOLIVA_LAYER_RULES} ruleLines)
set(DOLIVA_LAYER_FOLDERS)
foreach(line IN LISTS ruleLines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    if(line MATCHES "^[ \t]*([^: \t]+)[ \t]*:(.*)$")
        set(folder ${CMAKE_MATCH_1})
        string(STRIP "${CMAKE_MATCH_2}" below)
        # A rule for one file is an exception of the include check; libraries are folders.
        if(folder MATCHES "\\.(h|cpp)$")
            continue()
        endif()
        separate_arguments(below UNIX_COMMAND "${below}")
        list(APPEND DOLIVA_LAYER_FOLDERS ${folder})
        set_property(GLOBAL PROPERTY DOLIVA_LAYER_BELOW_${folder} ${below})
    endif()
endforeach()

# The rule folder a source folder lies in (the longest rule folder that is it or holds it), or empty.
function(doliva_layer_folder dir out)
    set(best "")
    string(LENGTH "${best}" bestLength)
    foreach(folder IN LISTS DOLIVA_LAYER_FOLDERS)
        string(LENGTH "${folder}" length)
        if((dir STREQUAL folder OR dir MATCHES "^${folder}/") AND length GREATER bestLength)
            set(best ${folder})
            set(bestLength ${length})
        endif()
    endforeach()
    set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Whether the rules let folder `from` include folder `to`, directly or through the folders below it.
function(doliva_layer_allows from to out)
    set(pending ${from})
    set(seen)
    while(pending)
        list(POP_FRONT pending folder)
        get_property(below GLOBAL PROPERTY DOLIVA_LAYER_BELOW_${folder})
        if(folder STREQUAL to OR below STREQUAL "*")
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
        if(NOT folder IN_LIST seen)
            list(APPEND seen ${folder})
            list(APPEND pending ${below})
        endif()
    endwhile()
    set(${out} FALSE PARENT_SCOPE)
endfunction()

# Makes `#include "<dir>/..."` (and nothing else) resolve through `includeDir`: a link named after the folder,
# or with HIDE a real folder holding a link for each entry of <dir> but the hidden ones. Debug information and
# __FILE__ name the sources; the compiler's messages name a header by the link's path.
function(doliva_expose_folder target scope includeDir dir)
    cmake_parse_arguments(E "" "" "HIDE" ${ARGN})
    set(link ${includeDir}/${dir})
    set(source ${CMAKE_SOURCE_DIR}/${dir})
    if(E_HIDE)
        file(GLOB entries LIST_DIRECTORIES true RELATIVE ${source} CONFIGURE_DEPENDS ${source}/*)
        list(REMOVE_ITEM entries ${E_HIDE})
        set(links)
        foreach(entry IN LISTS entries)
            list(APPEND links ${link}/${entry} ${source}/${entry})
        endforeach()
    else()
        set(links ${link} ${source})
    endif()
    # Made anew at each configure: removing a link never touches what it points to.
    file(REMOVE_RECURSE ${link})
    while(links)
        list(POP_FRONT links path pointee)
        get_filename_component(parent ${path} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${pointee} ${path} SYMBOLIC)
    endwhile()
    target_include_directories(${target} ${scope} ${includeDir})
    target_compile_options(${target} ${scope} -ffile-prefix-map=${link}=${source})
endfunction()

# Unity builds batch a target's sources into one compile; a source that includes the kernel's termios2
# header (<asm/termbits.h>) cannot share a compile with one that includes the C library's <termios.h>, so such
# sources are compiled alone.
function(doliva_unity_exclusions target)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
        if(source MATCHES "\\.cpp$")
            if(NOT IS_ABSOLUTE ${source})
                get_target_property(dir ${target} SOURCE_DIR)
                set(source ${dir}/${source})
            endif()
            file(STRINGS ${source} kernelTermios REGEX "#include <asm/termbits\\.h>")
            if(kernelTermios)
                set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endif()
    endforeach()
endfunction()

# One library per source folder: its sources are the .cpp files below the folder.
#
#   doliva_library(<name> <dir> [HEADERS] [UNITY_BY_FOLDER] [LAYER <folder>] [EXCLUDE <regex>]
#                  [HIDE <subfolder>...] [LINKS <libraries>...])
#
# Users see only the folder itself (`#include "<dir>/..."`) and, through its links, the folders below it; with
# HIDE the named subfolders stay private to the library (another target exposes them). HEADERS makes a
# library of headers only, as does a folder with no code yet: it still takes its place in the order.
# UNITY_BY_FOLDER compiles each subfolder's sources together instead of in batches of the whole library.
# A library may link only project libraries defined before it (the add_subdirectory order is the layer
# order) and that the layer rules let its folder include; LAYER names the rule folder that stands for a
# library of several (the platform's top area).
function(doliva_library name dir)
    cmake_parse_arguments(L "HEADERS;UNITY_BY_FOLDER" "EXCLUDE;LAYER" "HIDE;LINKS" ${ARGN})
    if(L_LAYER)
        set(folder ${L_LAYER})
    else()
        doliva_layer_folder(${dir} folder)
    endif()
    if(NOT folder OR NOT folder IN_LIST DOLIVA_LAYER_FOLDERS)
        message(FATAL_ERROR "${name}: no rule in ${DOLIVA_LAYER_RULES} holds the folder ${dir}")
    endif()
    get_property(defined GLOBAL PROPERTY DOLIVA_LIBRARIES)
    foreach(link IN LISTS L_LINKS)
        if(link IN_LIST defined)
            get_target_property(linkFolder ${link} DOLIVA_LAYER_FOLDER)
            doliva_layer_allows(${folder} ${linkFolder} allowed)
            if(NOT allowed)
                message(FATAL_ERROR "${name} (${folder}) links ${link} (${linkFolder}), which the rules in "
                                    "${DOLIVA_LAYER_RULES} do not let ${folder} include")
            endif()
        elseif(link MATCHES "^doliva_")
            message(FATAL_ERROR "${name} links ${link}, which is not defined before it: the folders are added "
                                "in layer order, and a library links only what lies below it")
        endif()
    endforeach()

    set(sources)
    if(NOT L_HEADERS)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
        if(L_EXCLUDE)
            list(FILTER sources EXCLUDE REGEX "${L_EXCLUDE}")
        endif()
    endif()
    if(sources)
        add_library(${name} STATIC ${sources})
        doliva_unity_exclusions(${name})
        if(L_UNITY_BY_FOLDER)
            # One unity compile per subfolder: the areas of a large library keep their own private names.
            set_target_properties(${name} PROPERTIES UNITY_BUILD_MODE GROUP)
            foreach(source IN LISTS sources)
                file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR}/${dir} ${source})
                string(REGEX REPLACE "/.*" "" group "${relative}")
                set_source_files_properties(${source} TARGET_DIRECTORY ${name} PROPERTIES UNITY_GROUP ${group})
            endforeach()
        endif()
        set(scope PUBLIC)
    else()
        add_library(${name} INTERFACE)
        set(scope INTERFACE)
    endif()
    target_link_libraries(${name} ${scope} ${L_LINKS})
    set(includeDir ${CMAKE_BINARY_DIR}/include/${name})
    doliva_expose_folder(${name} ${scope} ${includeDir} ${dir} HIDE ${L_HIDE})
    foreach(hidden IN LISTS L_HIDE)
        doliva_expose_folder(${name} PRIVATE ${includeDir}-private ${dir}/${hidden})
    endforeach()
    set_target_properties(${name} PROPERTIES DOLIVA_LAYER_FOLDER ${folder})
    set_property(GLOBAL APPEND PROPERTY DOLIVA_LIBRARIES ${name})
endfunction()

# A GoogleTest executable from every .cpp in a test folder, run whole and shuffled by CTest through the
# isolating launcher: one CTest entry per binary, or SHARDS entries that each run a share of its tests
# (gtest's GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX) for a binary long enough to hold up a parallel run.
# EXCLUDE names sources of the folder that a library in LIBS already holds.
#
#   doliva_test(<name> <dir> [LABEL <label>] [SHARDS <n>] [EXCLUDE <sources>...] [LIBS <libraries>...])
function(doliva_test name dir)
    cmake_parse_arguments(T "" "LABEL;SHARDS" "EXCLUDE;LIBS" ${ARGN})
    if(NOT T_LABEL)
        set(T_LABEL unit)
    endif()
    if(NOT T_SHARDS)
        set(T_SHARDS 1)
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    if(T_EXCLUDE)
        list(REMOVE_ITEM sources ${T_EXCLUDE})
    endif()
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    doliva_unity_exclusions(${name})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE DOLIVA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                               DOLIVA_BINARY_DIR="${CMAKE_BINARY_DIR}")
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${DOLIVA_LAUNCHER})
    # The slow binaries wait on real time more than they compute (a quarter of a processor at most, measured
    # with DOLIVA_TEST_TIMES): started first, they overlap the rest, and each counts for one of CTest's slots
    # where a binary that computes counts for four (`./dev test` gives CTest four slots a job), so that four
    # waiting binaries share a processor, or run beside a computing one, and computing ones do not share.
    if(T_LABEL STREQUAL "slow")
        set(cost 100)
        set(slots 1)
    else()
        set(cost 10)
        set(slots 4)
    endif()
    # The launcher takes a binary still running three minutes before CTest's time-out as hung: it prints the
    # stacks of its threads (and its children's) and kills it, where CTest would kill it without a word.
    set(limit DOLIVA_TEST_LIMIT=1320)
    # A suite named ...Child holds the cases a test runs in a process of its own (a screenshot on a private X
    # server, a run at exit): the parent names them, and run alone they would only skip.
    set(filter --gtest_filter=-*Child.*)
    if(T_SHARDS EQUAL 1)
        add_test(NAME ${name} COMMAND ${name} --gtest_shuffle ${filter})
        set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL} TIMEOUT 1500 COST ${cost} PROCESSORS ${slots}
                             ENVIRONMENT ${limit})
        return()
    endif()
    math(EXPR last "${T_SHARDS} - 1")
    foreach(index RANGE ${last})
        math(EXPR shown "${index} + 1")
        set(test ${name}.${shown}of${T_SHARDS})
        add_test(NAME ${test} COMMAND ${name} --gtest_shuffle ${filter})
        set_tests_properties(${test} PROPERTIES LABELS ${T_LABEL} TIMEOUT 1500 COST ${cost} PROCESSORS ${slots}
                             ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${index};${limit}")
    endforeach()
endfunction()

# A Google Benchmark executable, smoke-run once by CTest (label bench).
function(doliva_benchmark name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    # The tests' support that benchmarks share finds its tools in the source tree, its scratch in this one.
    target_compile_definitions(${name} PRIVATE DOLIVA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                               DOLIVA_BINARY_DIR="${CMAKE_BINARY_DIR}")
    add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0.01)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${DOLIVA_LAUNCHER})
    # A benchmark that reports an error (it could not measure what it names) fails its smoke run.
    set_tests_properties(${name} PROPERTIES LABELS bench TIMEOUT 300 PROCESSORS 4 ENVIRONMENT DOLIVA_TEST_LIMIT=200
                                            FAIL_REGULAR_EXPRESSION "ERROR OCCURRED")
endfunction()

# A fuzz target: its LLVMFuzzerTestOneInput over the seed corpus fuzz/corpus/<name>, built in the fuzz tree
# (DOLIVA_FUZZ, clang) with libFuzzer and the sanitizers. CTest (label fuzz, `./dev test`) runs each seed
# through it once; CTest's <name>.fuzzing (label fuzzing, `./dev fuzz`) fuzzes from the seeds for
# DOLIVA_FUZZ_RUNS runs or DOLIVA_FUZZ_SECONDS. An input that takes over 25 s is a finding (libFuzzer's own
# limit of 20 minutes would outlast the test's timeout). The test tree does not build them: one tree of
# sanitized fuzz targets is enough, and CI builds this one anyway.
function(doliva_fuzzer name)
    cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT DOLIVA_FUZZ)
        return()
    endif()
    set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    add_executable(${name} ${F_SOURCES})
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    # A target that writes its input to a file does so in this tree's scratch folder when run by hand.
    target_compile_definitions(${name} PRIVATE DOLIVA_BINARY_DIR="${CMAKE_BINARY_DIR}")
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_all ${name})
    # -runs=0: the empty input and every seed once, nothing mutated.
    add_test(NAME ${name}
             COMMAND ${DOLIVA_LAUNCHER} $<TARGET_FILE:${name}> -runs=0 -timeout=25 -rss_limit_mb=4096 ${corpus})
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300 ENVIRONMENT DOLIVA_TEST_LIMIT=200)
    set(work ${CMAKE_BINARY_DIR}/fuzz-work/${name})
    add_test(NAME ${name}.fuzzing
             COMMAND ${DOLIVA_LAUNCHER} $<TARGET_FILE:${name}>
                     -runs=${DOLIVA_FUZZ_RUNS} -max_total_time=${DOLIVA_FUZZ_SECONDS} -timeout=25 -rss_limit_mb=4096
                     -print_final_stats=1 ${work} ${corpus})
    math(EXPR timeout "${DOLIVA_FUZZ_SECONDS} + 300")
    math(EXPR limit "${timeout} - 100")
    set_tests_properties(${name}.fuzzing PROPERTIES LABELS fuzzing TIMEOUT ${timeout} ENVIRONMENT DOLIVA_TEST_LIMIT=${limit})
    file(MAKE_DIRECTORY ${work})
endfunction()

# Gives every test of the calling folder the build tree's scratch folder as TMPDIR (DOLIVA_SCRATCH_ROOT), so
# that nothing a test writes lands in /tmp. Called at the end of each CMakeLists that adds tests: a later
# set_tests_properties(... ENVIRONMENT ...) would replace it.
function(doliva_scratch_for_tests)
    get_property(tests DIRECTORY PROPERTY TESTS)
    if(tests)
        set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT TMPDIR=${DOLIVA_SCRATCH_ROOT})
    endif()
endfunction()
