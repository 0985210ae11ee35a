# Build settings shared by every target of the tree.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Paths below the checkout are hashed relative to it and the build folder is left out of the hash, so clones and
  # worktrees at other paths share entries. The test, release and sanitizer builds together hold more than
  # ccache's default 5 GB: each pushed the others' entries out, and a fresh clone missed a quarter of its compiles.
  # The sloppiness lets it cache compiles that use a precompiled header. The inode cache keeps the hash of each file
  # it read: without it every hit hashed the tests' precompiled header (some 180 MB) again, about 3 s a compile.
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CMAKE_COMMAND}" -E env "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" CCACHE_NOHASHDIR=1
      CCACHE_MAXSIZE=20G CCACHE_SLOPPINESS=pch_defines,time_macros CCACHE_INODECACHE=1 "${CCACHE_PROGRAM}")
endif()

add_compile_options(-Wall -Wextra -Wpedantic)
# The tree builds without a warning; the build that runs the tests fails on a new one, so that none is let in unseen.
# Other libraries' headers are included as system headers, whose warnings the compiler keeps to itself.
option(TALVIK_WARNINGS_AS_ERRORS "Fail the build on a compiler warning" OFF)
if(TALVIK_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()

# Each target's sources are compiled in batches, one translation unit per batch: the Qt, standard-library and project
# headers a file includes are parsed, and their inline functions compiled, once per batch instead of once per file,
# which cut a cold build's compile time about four times. A library's batches hold sixteen sources: a one-file change
# costs its batch's compile, which runs beside the relinks that take longest anyway. A test program's hold
# TALVIK_TEST_BATCH_SIZE (talvik_add_test): eight where the whole build counts (the test preset, CI), one where a
# changed test should compile alone (the dev preset). Sources are listed in folder order, so a batch mostly holds one
# folder. Names private to a file (an unnamed namespace, a static function) share the batch's namespace: two files
# of a batch may not define the same one. TALVIK_UNITY_BUILD=OFF compiles file by file.
option(TALVIK_UNITY_BUILD "Compile the sources of each target in batches" ON)
set(TALVIK_TEST_BATCH_SIZE 8 CACHE STRING "Sources per compile in a test program; 1 compiles each test alone")
# In a batch, a file may lean on what another file of the batch included before it, and still not compile alone as
# the dev preset compiles it. With this on, a batched test program's sources are also compiled one by one, into
# objects nothing links, so that such a file fails the build; the compiler cache keeps the second compile of an
# unchanged file nearly free.
option(TALVIK_CHECK_TESTS_ALONE "Also compile each source of a batched test program alone" OFF)
if(TALVIK_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
  # A batch includes its sources as GCC would include headers, and GCC warns of every class there that derives from
  # or holds a file-private type (a test fixture, a helper): a warning for headers that means nothing in a batch.
  add_compile_options(-Wno-subobject-linkage)
endif()

# The test executables each link most of the libraries with their debug info, a few hundred MB apiece: GNU ld spent
# most of a test build on them, lld links them several times faster. Without lld the default linker is used.
option(TALVIK_USE_LLD "Link with lld when it is installed" ON)
if(TALVIK_USE_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" TALVIK_HAVE_LLD)
  if(TALVIK_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Static libraries are thin archives: they name their object files instead of holding copies, so that a build does
# not write the app's objects (some 500 MB) a second time into its library, and the linker reads them where they are.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")

if(TALVIK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(TALVIK_SANITIZE_THREAD)
  if(TALVIK_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Defines NAME=VALUE macros for the named sources only (paths relative to the current folder). A value that holds an
# absolute path of the checkout or the build differs between clones; every compile whose command line holds it misses
# the compiler cache in a fresh clone, and the ones whose text does not use it are preprocessed again to be found.
# Kept to the sources that read it, the target's other sources stay plain cache hits.
function(talvik_source_definitions)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEFINITIONS" ${ARGN})
  set_property(SOURCE ${ARG_SOURCES} APPEND PROPERTY COMPILE_DEFINITIONS ${ARG_DEFINITIONS})
endfunction()

# Adds every named subdirectory that exists and has a CMakeLists.txt.
function(talvik_add_subdirectories_if_present)
  foreach(dir IN LISTS ARGN)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Adds every immediate subdirectory that has a CMakeLists.txt, in name order.
function(talvik_add_all_subdirectories)
  file(GLOB children RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  list(SORT children)
  foreach(child IN LISTS children)
    get_filename_component(dir "${child}" DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()

# Collects the C++ sources below the current folder, leaving out the given subfolders.
function(talvik_collect_sources out)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h" "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER found EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${ex}/")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A GoogleTest executable run by CTest. Widgets tests run on the offscreen platform; every test gets a private
# HOME, XDG folders and shared container so that no test reads or writes the user's files.
function(talvik_add_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  # The test build of the backend addresses (see Shared/CMakeLists.txt).
  add_executable(${name} ${ARG_SOURCES} $<TARGET_OBJECTS:TalvikTestEnvConfig>)
  target_link_libraries(${name} PRIVATE TalvikTestEnv)
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE TalvikTestMainGui)
  else()
    target_link_libraries(${name} PRIVATE TalvikTestMain)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  set(targets ${name})
  if(TALVIK_TEST_BATCH_SIZE GREATER 1)
    set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${TALVIK_TEST_BATCH_SIZE})
    if(TALVIK_CHECK_TESTS_ALONE AND CMAKE_UNITY_BUILD)
      set(sources ${ARG_SOURCES})
      list(FILTER sources INCLUDE REGEX "\\.cpp$")
      add_library(${name}-alone OBJECT ${sources})
      target_link_libraries(${name}-alone PRIVATE TalvikTestEnv ${ARG_LIBS} GTest::gtest GTest::gmock)
      if(ARG_GUI)
        target_link_libraries(${name}-alone PRIVATE TalvikTestMainGui)
      else()
        target_link_libraries(${name}-alone PRIVATE TalvikTestMain)
      endif()
      # What the test program is given after this call (a definition, a folder, a library's usage) applies here too.
      target_include_directories(${name}-alone PRIVATE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
      target_compile_definitions(${name}-alone PRIVATE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
      target_compile_options(${name}-alone PRIVATE $<TARGET_PROPERTY:${name},COMPILE_OPTIONS>)
      add_dependencies(${name}-alone ${name})
      set_target_properties(${name}-alone PROPERTIES UNITY_BUILD OFF)
      list(APPEND targets ${name}-alone)
    endif()
  else()
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  endif()
  # The headers the tests share are precompiled once (tests/support/CMakeLists.txt); a test whose flags make that
  # header unusable says so (-Winvalid-pch) and compiles without it.
  if(TARGET TalvikTestPrecompiled)
    foreach(target IN LISTS targets)
      target_precompile_headers(${target} REUSE_FROM TalvikTestPrecompiled)
      # The header holds Qt Widgets' headers; a test that links no Widgets still finds them, and links nothing more.
      target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
        $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
      target_compile_options(${target} PRIVATE -Winvalid-pch)
      # The moc's output for the program holds its own includes; most programs have none and it is empty. Loading
      # the header would cost it a second or two for nothing.
      set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endforeach()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    # One variable per property: a list here would be split into separate property names.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "TALVIK_TEST_BINARY_DIR=set:${CMAKE_BINARY_DIR}")
endfunction()

# A platform area's library, made of every source in its folder but the EXCLUDE subfolders. Until the area has a
# source it is an interface library, so that callers can link it before it is filled.
function(talvik_platform_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE;EXCLUDE" ${ARGN})
  talvik_collect_sources(sources EXCLUDE ${ARG_EXCLUDE})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    talvik_collect_sources(all_sources EXCLUDE ${ARG_EXCLUDE})
    add_library(${name} STATIC ${all_sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC} ${ARG_PRIVATE})
  endif()
endfunction()
