# Build helpers shared by every subsystem.

# vantorel_logic_library(<target> <folder> [DEPENDS <targets>...])
# A subsystem's plain C++ logic: every .cpp directly in <folder> (its ui/ subfolder holds the
# Qt dialogs and goes into vantorel_ui instead).  Logic never links Qt.
function(vantorel_logic_library target folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  if(NOT sources)
    set(sources "${PROJECT_SOURCE_DIR}/src/platform/empty.cpp")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
endfunction()

# vantorel_embed_file(<target> ID <resource number> NAME <name> (FILE <path> | FROM_TARGET <tgt>))
# Puts the bytes of a file (or of another target's output, such as a shared library) inside
# <target>, where platform::FindEmbeddedFile(<resource number>) finds them at run time.
# The generated source is added to <target> itself so the registration is never dropped by
# the linker the way an unreferenced object of a static library would be.
function(vantorel_embed_file target)
  cmake_parse_arguments(ARG "" "ID;NAME;FILE;FROM_TARGET" "" ${ARGN})
  if(ARG_FROM_TARGET)
    set(path "$<TARGET_FILE:${ARG_FROM_TARGET}>")
    add_dependencies(${target} ${ARG_FROM_TARGET})
  else()
    get_filename_component(path "${ARG_FILE}" ABSOLUTE)
  endif()
  set(sym "vt_embedded_${ARG_ID}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded_${target}_${ARG_ID}.cpp")
  file(GENERATE OUTPUT "${out}" CONTENT
"// Generated: embeds ${ARG_NAME} as resource ${ARG_ID}.
#include \"platform/EmbeddedFiles.h\"
__asm__(\".section .rodata\\n\"
        \".balign 16\\n\"
        \".globl ${sym}_begin\\n\"
        \"${sym}_begin:\\n\"
        \".incbin \\\"${path}\\\"\\n\"
        \".globl ${sym}_end\\n\"
        \"${sym}_end:\\n\"
        \".byte 0\\n\"
        \".previous\\n\");
extern \"C\" const unsigned char ${sym}_begin[];
extern \"C\" const unsigned char ${sym}_end[];
static const platform::EmbeddedFileRegistration s_registration(${ARG_ID}, \"${ARG_NAME}\", ${sym}_begin, ${sym}_end);
")
  target_sources(${target} PRIVATE "${out}")
  set_source_files_properties("${out}" TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS "${path}")
endfunction()

# vantorel_test(<name> SOURCES <files>... LIBS <targets>... [QT])
# One GoogleTest executable, registered with CTest test by test.  QT tests run offscreen.
function(vantorel_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_QT)
    # Qt tests need a QApplication before the first widget: their own main makes one.
    add_executable(${name} ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp")
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  else()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE VANTOREL_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1")
endfunction()

# vantorel_fuzz_target(<name> SOURCES <files>... LIBS <logic targets>... SEEDS <folder>)
# A libFuzzer program over a reader's claim and read.  Built only in the fuzz configuration
# (clang, sanitizers, no Qt); scripts/test runs each one briefly from its seed folder.
function(vantorel_fuzz_target name)
  cmake_parse_arguments(ARG "" "SEEDS" "SOURCES;LIBS" ${ARGN})
  if(NOT VANTOREL_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src")
  # scripts/test reads this list to know which programs to run and from which seeds.
  file(APPEND "${PROJECT_BINARY_DIR}/fuzz_targets.txt" "${name} ${ARG_SEEDS}\n")
endfunction()
