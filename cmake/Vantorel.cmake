# Build helpers shared by every subsystem.

# vantorel_fuzz_coverage(<target>...)
# With VANTOREL_FUZZ, the fuzzer's coverage instrumentation on the targets' own objects: the logic
# that reads outside input.  Test programs, the Qt code and the build tools carry none.
function(vantorel_fuzz_coverage)
  if(VANTOREL_FUZZ)
    foreach(target IN LISTS ARGN)
      target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endforeach()
  endif()
endfunction()

# vantorel_unity(<target>... [BATCH <files per unit>] [ENABLED <on or off>])
# With VANTOREL_UNITY (or ENABLED, which overrides it: the test programs pass
# VANTOREL_TEST_UNITY), compiles a target's .cpp files a few at a time in one unit, so the headers
# they share are read once per unit.  A file's unit follows from a hash of its name alone: a new
# file joins one unit and leaves every other pairing as it was, and when a target grows past a
# power of two its units only split.  Units hold BATCH/2 to BATCH files on average, so a change to
# one file recompiles a handful.  Files with their own compile definitions or options build alone
# (CMake leaves them out), and so does a file marked SKIP_UNITY_BUILD_INCLUSION: the way out for
# two files whose file-local names clash (vantorel_unity_skip below).  Call it after the target's
# last source is added; a source added later builds alone.
function(vantorel_unity)
  cmake_parse_arguments(ARG "" "BATCH;ENABLED" "" ${ARGN})
  if(NOT DEFINED ARG_ENABLED)
    set(ARG_ENABLED ${VANTOREL_UNITY})
  endif()
  if(NOT ARG_ENABLED)
    return()
  endif()
  if(NOT ARG_BATCH)
    set(ARG_BATCH 10)
  endif()
  foreach(target IN LISTS ARG_UNPARSED_ARGUMENTS)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    set(units 1)
    math(EXPR capacity "${ARG_BATCH}")
    while(count GREATER capacity)
      math(EXPR units "${units} * 2")
      math(EXPR capacity "${units} * ${ARG_BATCH}")
    endwhile()
    foreach(source IN LISTS sources)
      get_filename_component(name "${source}" NAME)
      string(MD5 hash "${name}")
      string(SUBSTRING "${hash}" 0 6 hash)
      math(EXPR unit "0x${hash} % ${units}")
      set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${target}_${unit}")
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # GCC takes a file the unit includes for a header, and warns that a type of the file's own
    # (a test fixture in an unnamed namespace, say) is used by one outside it, which is right in
    # the file compiled alone.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endforeach()
endfunction()

# vantorel_unity_skip(<files>...)
# Files that build alone in a unity build: a file-local name of theirs clashes with one of another
# file of their unit.  Paths relative to the calling CMakeLists.txt.
function(vantorel_unity_skip)
  set_source_files_properties(${ARGN} DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# vantorel_logic_library(<target> <folder> [DEPENDS <targets>...] [EXCLUDE <file names>...])
# A subsystem's plain C++ logic: every .cpp directly in <folder> (its ui/ subfolder holds the
# Qt dialogs and goes into vantorel_ui instead), except the files EXCLUDE names.  Logic never
# links Qt.
function(vantorel_logic_library target folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  foreach(name IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources "${folder}/${name}")
  endforeach()
  if(NOT sources)
    set(sources "${PROJECT_SOURCE_DIR}/src/platform/empty.cpp")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  vantorel_fuzz_coverage(${target})
endfunction()

# vantorel_embed_file(<target> ID <resource number> NAME <name> (FILE <path> | FROM_TARGET <tgt>))
# Puts the bytes of a file (or of another target's output, such as a shared library) inside
# <target>, where platform::FindEmbeddedFile(<resource number>) finds them at run time.
# Each resource is compiled once, into an object library of its own, whose object every target
# that carries the resource links directly (a linked object, unlike an unreferenced member of a
# static library, is never dropped, so its registration always runs).  Twenty test programs carry
# the same seven resources: compiled inside each of them, the tiny source also took the program's
# forced-in test headers, and those were most of a cold build's embedding time.
function(vantorel_embed_file target)
  cmake_parse_arguments(ARG "" "ID;NAME;FILE;FROM_TARGET" "" ${ARGN})
  if(ARG_FROM_TARGET)
    # A plain path (the build step's dependency takes no generator expression): the target names
    # its output folder, prefix and output name.
    get_target_property(dir ${ARG_FROM_TARGET} LIBRARY_OUTPUT_DIRECTORY)
    get_target_property(prefix ${ARG_FROM_TARGET} PREFIX)
    get_target_property(stem ${ARG_FROM_TARGET} OUTPUT_NAME)
    if(NOT dir OR NOT stem)
      message(FATAL_ERROR "vantorel_embed_file: ${ARG_FROM_TARGET} needs LIBRARY_OUTPUT_DIRECTORY and OUTPUT_NAME")
    endif()
    if(NOT prefix)
      set(prefix "")
    endif()
    set(path "${dir}/${prefix}${stem}${CMAKE_SHARED_LIBRARY_SUFFIX}")
  else()
    get_filename_component(path "${ARG_FILE}" ABSOLUTE)
  endif()
  string(MD5 key "${ARG_ID}|${ARG_NAME}|${path}")
  string(SUBSTRING "${key}" 0 12 key)
  set(resource "vantorel_embedded_${ARG_ID}_${key}")
  if(NOT TARGET ${resource})
    set(sym "vt_embedded_${ARG_ID}")
    set(out "${PROJECT_BINARY_DIR}/embedded/${ARG_ID}_${key}.cpp")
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
    add_library(${resource} OBJECT "${out}")
    set_target_properties(${resource} PROPERTIES AUTOMOC OFF)
    target_include_directories(${resource} PRIVATE "${PROJECT_SOURCE_DIR}/src")
    set_source_files_properties("${out}" TARGET_DIRECTORY ${resource} PROPERTIES OBJECT_DEPENDS "${path}")
    if(ARG_FROM_TARGET)
      add_dependencies(${resource} ${ARG_FROM_TARGET})
    endif()
  endif()
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:${resource}>)
endfunction()

# vantorel_embed_nuclide_data(<target>)
# The three nuclide data libraries tools/ builds, as resources 503, 504 and 507, and the reference
# documents of data/nuclides/docs/ as 505, 506 and 190.
function(vantorel_embed_nuclide_data target)
  vantorel_embed_file(${target} ID 503 NAME VT_lib1.bin FILE "${VANTOREL_NUCLIDE_DATA_DIR}/VT_lib1.bin")
  vantorel_embed_file(${target} ID 504 NAME VT_lib2.bin FILE "${VANTOREL_NUCLIDE_DATA_DIR}/VT_lib2.bin")
  vantorel_embed_file(${target} ID 507 NAME VT_lib3.bin FILE "${VANTOREL_NUCLIDE_DATA_DIR}/VT_lib3.bin")
  add_dependencies(${target} vantorel_nuclide_data)
  set(docs "${PROJECT_SOURCE_DIR}/data/nuclides/docs")
  vantorel_embed_file(${target} ID 505 NAME VantorelHelp.RTF FILE "${docs}/VantorelHelp.RTF")
  vantorel_embed_file(${target} ID 506 NAME ElementNames.RTF FILE "${docs}/ElementNames.RTF")
  vantorel_embed_file(${target} ID 190 NAME FissionProductData.RTF FILE "${docs}/FissionProductData.RTF")
endfunction()

# vantorel_upcall_fillers(<program> <support header> <libraries>...)
# A generated source that names the libraries the program links (VANTOREL_TEST_LINKS_<LIBRARY>)
# and includes tests/support/<header>, which fills the empty up-call slots of their tables: every
# test runs with the tests' recording table (RecordedUpcalls.h), every fuzz program with quiet
# slots (QuietUpcalls.h).  The source depends only on the header and the set of libraries, so
# programs that link the same set share one compiled object (most fuzz programs link the loader
# alone): it is an object library of its own, named by a hash of the source.
function(vantorel_upcall_fillers name header)
  set(todo ${ARGN})
  set(seen "")
  while(todo)
    list(POP_FRONT todo lib)
    if(lib IN_LIST seen OR NOT TARGET ${lib})
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    if(deps)
      list(APPEND todo ${deps})
    endif()
  endwhile()
  list(SORT seen)
  set(content "// Generated: the up-call tables a program links.\n")
  foreach(lib IN LISTS seen)
    if(lib MATCHES "^vantorel_([a-z]+)$")
      string(TOUPPER "${CMAKE_MATCH_1}" upper)
      string(APPEND content "#define VANTOREL_TEST_LINKS_${upper} 1\n")
    endif()
  endforeach()
  string(APPEND content "#include \"support/${header}\"\n")
  string(MD5 hash "${content}")
  string(SUBSTRING "${hash}" 0 12 hash)
  set(fillers "vantorel_upcall_fillers_${hash}")
  if(NOT TARGET ${fillers})
    set(out "${PROJECT_BINARY_DIR}/upcall_fillers/${hash}.cpp")
    file(GENERATE OUTPUT "${out}" CONTENT "${content}")
    add_library(${fillers} OBJECT "${out}")
    set_target_properties(${fillers} PROPERTIES AUTOMOC OFF)
    target_include_directories(${fillers} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
    target_link_libraries(${fillers} PRIVATE ${seen})
    if(TARGET GTest::gtest)
      target_link_libraries(${fillers} PRIVATE GTest::gtest)
    endif()
  endif()
  target_sources(${name} PRIVATE $<TARGET_OBJECTS:${fillers}>)
endfunction()

# vantorel_test_pch_hosts()
# With clang, two empty programs that own the test programs' precompiled headers: GoogleTest
# and the common standard headers, and the same with the Qt headers.  Every test program reuses one
# of them (vantorel_test), so the header is compiled twice per build instead of once per program.
function(vantorel_test_pch_hosts)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(common "${PROJECT_SOURCE_DIR}/tests/support/TestPch.h")
  set(host_main "${PROJECT_BINARY_DIR}/test_pch_host.cpp")
  file(GENERATE OUTPUT "${host_main}" CONTENT "int main() { return 0; }\n")
  foreach(kind plain qt)
    if(kind STREQUAL "qt")
      set(host vantorel_test_pch_qt)
      set(headers ${common} "${PROJECT_SOURCE_DIR}/src/platform/qt/QtPch.h")
    else()
      set(host vantorel_test_pch)
      set(headers ${common})
    endif()
    # An executable, as the test programs are: clang refuses a header precompiled as position-
    # independent library code in a position-independent executable's unit.
    add_executable(${host} "${host_main}")
    set_target_properties(${host} PROPERTIES AUTOMOC OFF)
    target_include_directories(${host} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
    target_compile_options(${host} PRIVATE -include "${PROJECT_SOURCE_DIR}/tests/support/FixturesDir.h"
                           ${VANTOREL_TEST_OPTIMIZE})
    target_link_libraries(${host} PRIVATE GTest::gtest GTest::gmock)
    if(kind STREQUAL "qt")
      target_link_libraries(${host} PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
    endif()
    target_precompile_headers(${host} PRIVATE ${headers})
  endforeach()
endfunction()

# vantorel_test(<name> SOURCES <files>... LIBS <targets>... [QT])
# One GoogleTest executable, registered with CTest as one test.  QT tests run offscreen.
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
  # No test declares a Qt object of its own: without moc's pass a test program's sources need not
  # wait for its libraries to be built, and it compiles no empty moc unit.
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_compile_options(${name} PRIVATE -include "${PROJECT_SOURCE_DIR}/tests/support/FixturesDir.h"
                         ${VANTOREL_TEST_OPTIMIZE})
  target_link_libraries(${name} PRIVATE vantorel_synthetic rapidcheck)
  # GoogleTest, the common standard headers and for the Qt tests the Qt headers: clang takes them
  # precompiled from one of the two hosts of vantorel_test_pch_hosts, which list the same headers.
  # GCC is given them as plain included headers instead: its precompiled header (some 100 MB) takes
  # longer to load into each unit than the headers take to parse.
  set(pch "${PROJECT_SOURCE_DIR}/tests/support/TestPch.h")
  if(ARG_QT)
    list(APPEND pch "${PROJECT_SOURCE_DIR}/src/platform/qt/QtPch.h")
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    foreach(header IN LISTS pch)
      target_compile_options(${name} PRIVATE "SHELL:-include \"${header}\"")
    endforeach()
  else()
    # clang builds the header once for all the Qt test programs and once for the others: it takes
    # a precompiled header whose macros a program's own definitions only add to.
    if(ARG_QT)
      target_precompile_headers(${name} REUSE_FROM vantorel_test_pch_qt)
    else()
      target_precompile_headers(${name} REUSE_FROM vantorel_test_pch)
    endif()
  endif()
  vantorel_unity(${name} ENABLED ${VANTOREL_TEST_UNITY})
  vantorel_upcall_fillers(${name} RecordedUpcalls.h ${ARG_LIBS})
  vantorel_link_reader_fuzz_driver(${name} ${ARG_LIBS})
  # One process runs the whole program: starting a sanitized program per test cost more than the
  # tests themselves.  Each program writes its results for the test count of scripts/test.
  add_test(NAME ${name}
           COMMAND ${name} --gtest_output=xml:${CMAKE_BINARY_DIR}/test-results/${name}.xml
           WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  # The leak check at exit read a thread's dynamic thread-local blocks from the run-time's own record
  # of them, which clang 14's run-time sometimes takes from the wrong header (a block that malloc
  # placed 16 bytes into a page): the check then read an address near 0 and died after every test had
  # passed, about one run in twelve of a program that loads Qt's print and picture plugins.  Those
  # blocks are ordinary heap blocks reached from the thread's block list, so the check finds what they
  # point to without the record.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
                       "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0")
endfunction()

# vantorel_link_reader_fuzz_driver(<program> <libraries>...)
# The reader fuzz driver (tests/support/ReaderFuzzDriver.h) for a test or fuzz program that links
# the loader or a library above it.
function(vantorel_link_reader_fuzz_driver name)
  set(loader_and_above vantorel_load vantorel_second vantorel_writers vantorel_charts vantorel_detectors
      vantorel_shell vantorel_ui)
  foreach(lib IN LISTS ARGN)
    if(lib IN_LIST loader_and_above)
      target_link_libraries(${name} PRIVATE vantorel_reader_fuzz_driver)
      return()
    endif()
  endforeach()
endfunction()

# vantorel_fuzz_target(<program> SOURCES <files>... LIBS <logic targets>... SEEDS <folders>...
#                      [DEFINES <definitions>...] [UNLISTED])
# A libFuzzer program.  Built only in the fuzz configuration (clang, sanitizers, no Qt);
# scripts/test runs each one briefly from its seed folders (paths from the checkout's top), except
# an UNLISTED one, run once per entry of its table (vantorel_fuzz_entry).
function(vantorel_fuzz_target name)
  cmake_parse_arguments(ARG "UNLISTED" "" "SOURCES;LIBS;SEEDS;DEFINES" ${ARGN})
  if(NOT VANTOREL_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  # The harness is a thin caller of the logic it feeds, whose libraries keep the build's level: it
  # compiles at the test programs' level (scripts/test: -O0), once per program.
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer ${VANTOREL_TEST_OPTIMIZE})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE vantorel_fuzz_scratch ${ARG_LIBS})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINES})
  vantorel_upcall_fillers(${name} QuietUpcalls.h ${ARG_LIBS})
  vantorel_link_reader_fuzz_driver(${name} ${ARG_LIBS})
  # scripts/test reads this list to know which programs to run and from which seeds.
  if(NOT ARG_UNLISTED)
    list(JOIN ARG_SEEDS " " seeds)
    file(APPEND "${PROJECT_BINARY_DIR}/fuzz_targets.txt" "${name} ${seeds}\n")
  endif()
endfunction()

# vantorel_fuzz_entry(<program> <entry> <table line> [SEEDS <folders>...])
# One target of a fuzz program that holds many (tests/fuzz/FuzzEntry.h): the line goes into the
# program's table, and scripts/test runs the program once for the entry (listed as
# "<program>:<entry>", its corpus and log named fuzz_<entry>), from tests/fixtures/fuzz/<entry>
# unless SEEDS names other folders there.  The program is made by vantorel_fuzz_table_program
# after its last entry.
function(vantorel_fuzz_entry program entry line)
  cmake_parse_arguments(ARG "" "" "SEEDS" ${ARGN})
  if(NOT VANTOREL_FUZZ)
    return()
  endif()
  if(NOT ARG_SEEDS)
    set(ARG_SEEDS ${entry})
  endif()
  set_property(GLOBAL APPEND_STRING PROPERTY VANTOREL_FUZZ_TABLE_${program} "${line}\n")
  list(TRANSFORM ARG_SEEDS PREPEND "tests/fixtures/fuzz/")
  list(JOIN ARG_SEEDS " " seeds)
  file(APPEND "${PROJECT_BINARY_DIR}/fuzz_targets.txt" "${program}:${entry} ${seeds}\n")
endfunction()

# vantorel_fuzz_table_program(<program> SOURCES <files>... LIBS <logic targets>...)
# The program of the vantorel_fuzz_entry lines before it: their table is written to
# <program>.inc in the build folder (only when it changed), which its source includes.
function(vantorel_fuzz_table_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT VANTOREL_FUZZ)
    return()
  endif()
  get_property(table GLOBAL PROPERTY VANTOREL_FUZZ_TABLE_${name})
  file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${name}.inc" CONTENT "${table}" @ONLY)
  vantorel_fuzz_target(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} UNLISTED)
  target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}")
endfunction()

# vantorel_fuzz(<name> LIBS <logic targets>... [SEEDS <folders>...] [SOURCES <files>...]
#               [DEFINES <definitions>...] [READER_SEEDS])
# The short form: program fuzz_<name> from tests/fuzz/fuzz_<name>.cpp, seeds from
# tests/fixtures/fuzz/<name> unless SEEDS names other folders there.  READER_SEEDS adds the seed
# folders to those of fuzz_every_reader.
function(vantorel_fuzz name)
  cmake_parse_arguments(ARG "READER_SEEDS" "" "LIBS;SEEDS;DEFINES;SOURCES" ${ARGN})
  if(NOT ARG_SEEDS)
    set(ARG_SEEDS ${name})
  endif()
  if(NOT ARG_SOURCES)
    set(ARG_SOURCES "${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_${name}.cpp")
  endif()
  if(ARG_READER_SEEDS)
    set_property(GLOBAL APPEND PROPERTY VANTOREL_READER_FUZZ_SEEDS ${ARG_SEEDS})
  endif()
  list(TRANSFORM ARG_SEEDS PREPEND "tests/fixtures/fuzz/")
  vantorel_fuzz_target(fuzz_${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} SEEDS ${ARG_SEEDS} DEFINES ${ARG_DEFINES})
endfunction()

# vantorel_reader_fuzz(<name> READER <SpectrumReader member> [MODES INFO SUM SECOND CHART]
#                      [EXTENSION <.ext>] [SEEDS <folder>])
# vantorel_reader_fuzz(<name> KIT <built-in kit reader, e.g. ChnReader> [SEEDS <folder>])
# A reader's fuzz target fuzz_<name>: an entry of fuzz_readers (tests/fuzz/fuzz_reader.cpp), or of
# fuzz_kit_readers for a kit reader.  MODES names the optional modes the reader answers
# (READER_INFO, READER_READ_FOR_SUM, the second-spectrum open and read, READER_READ_FOR_CHART,
# READER_READ_FOR_WATERFALL); OWN_RECORD marks a reader whose reads install record slot 1
# themselves, OWN_POSITIONS one whose open writes the record positions itself; the input file is
# named "input.dat" unless EXTENSION says otherwise.  The seed folder (tests/fixtures/fuzz/<name>
# unless SEEDS says otherwise) of a SpectrumReader member also feeds fuzz_every_reader.
function(vantorel_reader_fuzz name)
  cmake_parse_arguments(ARG "" "READER;EXTENSION;KIT" "MODES;SEEDS" ${ARGN})
  if(NOT ARG_SEEDS)
    set(ARG_SEEDS ${name})
  endif()
  if(ARG_KIT)
    # A built-in kit reader: its load and record entries, not a SpectrumReader member.
    vantorel_fuzz_entry(fuzz_kit_readers ${name} "VANTOREL_KIT_FUZZ_ENTRY(${name}, ${ARG_KIT})" SEEDS ${ARG_SEEDS})
    return()
  endif()
  if(NOT ARG_EXTENSION)
    set(ARG_EXTENSION ".dat")
  endif()
  set(modes "")
  foreach(mode IN LISTS ARG_MODES)
    if(NOT mode MATCHES "^(INFO|SUM|SECOND|SECOND_BY_READ|CHART|DUMP|WATERFALL|OWN_RECORD|OWN_POSITIONS)$")
      message(FATAL_ERROR "vantorel_reader_fuzz(${name}): unknown mode ${mode}")
    endif()
    list(APPEND modes "kFuzz${mode}")
  endforeach()
  if(NOT modes)
    set(modes 0)
  endif()
  list(JOIN modes " | " modes)
  set_property(GLOBAL APPEND PROPERTY VANTOREL_READER_FUZZ_SEEDS ${ARG_SEEDS})
  vantorel_fuzz_entry(fuzz_readers ${name}
                      "VANTOREL_READER_FUZZ_ENTRY(${name}, ${ARG_READER}, \"${ARG_EXTENSION}\", ${modes})"
                      SEEDS ${ARG_SEEDS})
endfunction()
