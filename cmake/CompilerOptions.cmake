# One interface target with the options every target of ours is built with.
add_library(kelvoran_options INTERFACE)
target_compile_options(kelvoran_options INTERFACE
    -Wall -Wextra -Wshadow -Wold-style-cast -Wnon-virtual-dtor
    -Wno-trigraphs   # "??/??/????" is a text of ours, not a trigraph
    -Werror=unused-result)  # a dropped result drops an error
if(KELVORAN_WERROR)
    target_compile_options(kelvoran_options INTERFACE -Werror)
endif()
if(KELVORAN_SANITIZE)
    target_compile_options(kelvoran_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(kelvoran_options INTERFACE -fsanitize=address,undefined)
endif()
if(KELVORAN_FUZZ)
    target_compile_options(kelvoran_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
target_compile_definitions(kelvoran_options INTERFACE
    QT_NO_KEYWORDS QT_NO_FOREACH
    KELVORAN_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    KELVORAN_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    KELVORAN_VERSION_PATCH=${PROJECT_VERSION_PATCH})

# kelvoran_add_test(NAME tst_x SOURCES ... LIBS ...): one Qt Test program, run
# offscreen in the same surroundings on every machine: UTC, the C.UTF-8 locale,
# a home and settings folder of the build's own (never the user's settings),
# and none of the desktop's Qt style, theme or scaling.
function(kelvoran_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test kelvoran_test_support kelvoran_options)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    set(home ${CMAKE_BINARY_DIR}/test-home/${name})
    file(MAKE_DIRECTORY ${home})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=UTC;LANG=C.UTF-8;LC_ALL=C.UTF-8;LANGUAGE=;HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1"
        ENVIRONMENT_MODIFICATION "QT_STYLE_OVERRIDE=unset:;QT_QPA_PLATFORMTHEME=unset:;QT_SCALE_FACTOR=unset:;QT_SCREEN_SCALE_FACTORS=unset:;QT_FONT_DPI=unset:;QT_ENABLE_HIGHDPI_SCALING=unset:;XDG_CONFIG_DIRS=unset:;XDG_DATA_DIRS=unset:"
        TIMEOUT 600)
endfunction()
