# Units per unity batch; 0 puts every unit of a library into one batch (the build check of
# tests/build does, so a name defined at file scope by two units of a library fails whatever the
# batches of the normal build).
set(AXO_UNITY_BATCH_SIZE 8 CACHE STRING "Units per unity batch of a library (0: the whole library)")

# The layers of the suite, lowest first: a library of a layer uses only the libraries of its own layer
# and of the layers below (axo_check_layers); the folders outside them (sim, tests, bench) may use any.
set(AXO_LAYERS platform common link loggers datafiles readout programs)

# axo_library(<target> [FILES <names...>] [EXCLUDE <names...>] [NO_UNITY] DEPS <libs...>): one library per
# subsystem from every source below the current folder, or from the units FILES names (file names without
# extension); EXCLUDE leaves the named units to another library of the same folder. The units build in
# batches of AXO_UNITY_BATCH_SIZE (one translation unit each), unless NO_UNITY builds each alone: the
# units of a batch share one translation unit, so names at file scope must differ between all the
# units of a library.
function(axo_library target)
  cmake_parse_arguments(ARG "NO_UNITY" "" "DEPS;FILES;EXCLUDE" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" layer "${folder}")
  list(FIND AXO_LAYERS "${layer}" rank)
  set_property(GLOBAL APPEND PROPERTY AXO_LIBRARIES ${target})
  set_property(GLOBAL PROPERTY AXO_LAYER_${target} ${rank})
  if(ARG_FILES)
    set(srcs)
    foreach(unit ${ARG_FILES})
      foreach(ext cpp h)
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${unit}.${ext})
          list(APPEND srcs ${CMAKE_CURRENT_SOURCE_DIR}/${unit}.${ext})
        endif()
      endforeach()
    endforeach()
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  foreach(unit ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "/${unit}\\.(cpp|h)$")
  endforeach()
  list(FILTER srcs EXCLUDE REGEX "/main[^/]*\\.cpp$")
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    add_library(${target} STATIC ${srcs})
    if(NOT ARG_NO_UNITY)
      # The units of a library build in batches: each batch parses the Qt headers once, not once a unit.
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${AXO_UNITY_BATCH_SIZE})
    endif()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# axo_test_pch(<target>): the target's units start from the tests' precompiled system headers, where
# the build has them (tests/CMakeLists.txt).
function(axo_test_pch target)
  if(TARGET axo_test_pch)
    target_precompile_headers(${target} REUSE_FROM axo_test_pch)
  endif()
endfunction()

# axo_tests(<label> [SHARDS <name> <count>...] DEPS <libs...>): every test_*.cpp in the current folder
# becomes one test program, registered with ctest under the subsystem's label. The folder's
# support_*.cpp are built once into a library of their own (named after the folder, e.g.
# tests_loggers_support) that each program links with the shared tests/support helpers. A program
# that SHARDS names (its file name without extension) is registered as <count> tests,
# <label>_<name>/1 to /<count>, each running its part of the program's tests (`--shard` of
# tests/test_main.cpp), and <label>_<name>/parts, which checks that the parts together run each test
# once: for the programs that mostly wait out real read deadlines, so that their parts wait at the
# same time.
function(axo_tests label)
  cmake_parse_arguments(ARG "" "" "DEPS;SHARDS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support_*.cpp)
  set(support_libs axo_test_support)
  if(support)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(MAKE_C_IDENTIFIER "${folder}_support" support_lib)
    add_library(${support_lib} STATIC ${support})
    target_link_libraries(${support_lib} PUBLIC ${ARG_DEPS} axo_test_support GTest::gtest GTest::gmock)
    axo_test_pch(${support_lib})
    list(PREPEND support_libs ${support_lib})
  endif()
  set(shards ${ARG_SHARDS})
  while(shards)
    list(POP_FRONT shards name count)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp OR NOT count MATCHES "^[1-9][0-9]*$")
      message(FATAL_ERROR "axo_tests(${label}): SHARDS ${name} ${count} names no test program with a count")
    endif()
    set(shards_${name} ${count})
  endwhile()
  foreach(src ${tests})
    get_filename_component(name ${src} NAME_WE)
    set(target ${label}_${name})
    add_executable(${target} ${src})
    axo_test_pch(${target})
    target_link_libraries(${target} PRIVATE ${support_libs} ${ARG_DEPS} GTest::gtest GTest::gmock axo_test_main)
    if(shards_${name})
      set(runs "")
      set(parts "")
      foreach(k RANGE 1 ${shards_${name}})
        set(part --shard=${k}/${shards_${name}})
        add_test(NAME ${target}/${k} COMMAND ${target} ${part})
        list(APPEND runs ${target}/${k})
        list(APPEND parts ${part})
      endforeach()
      # The parts together run each of the program's tests once.
      add_test(NAME ${target}/parts
               COMMAND bash ${PROJECT_SOURCE_DIR}/tests/cmake/shard_parts.sh $<TARGET_FILE:${target}> ${parts})
      list(APPEND runs ${target}/parts)
    else()
      add_test(NAME ${target} COMMAND ${target})
      set(runs ${target})
    endif()
    set_tests_properties(${runs} PROPERTIES LABELS ${label} TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;AXO_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endforeach()
endfunction()

# axo_program(<target> <sources...> [VERSION <major.minor.release>]): one program of the suite. Its
# version (the project's unless given) becomes the program file's own through a registration built
# into the executable, so every title shows the version of this definition and no main can forget
# it. The programs are listed in the global property AXO_PROGRAMS for the test of their titles.
function(axo_program target)
  cmake_parse_arguments(ARG "" "VERSION" "" ${ARGN})
  if(NOT ARG_VERSION)
    set(ARG_VERSION ${PROJECT_VERSION})
  endif()
  if(NOT ARG_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "axo_program(${target}): the version ${ARG_VERSION} is not major.minor.release")
  endif()
  set(AXO_TARGET ${target})
  set(AXO_MAJOR ${CMAKE_MATCH_1})
  set(AXO_MINOR ${CMAKE_MATCH_2})
  set(AXO_RELEASE ${CMAKE_MATCH_3})
  set(registration ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/ProgramVersion.cpp.in ${registration} @ONLY)
  add_executable(${target} ${ARG_UNPARSED_ARGUMENTS} ${registration})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE axo_common_widgets)
  set_target_properties(${target} PROPERTIES AXO_PROGRAM_VERSION ${ARG_VERSION})
  set_property(GLOBAL APPEND PROPERTY AXO_PROGRAMS ${target})
endfunction()

# axo_check_layers(): once every library is defined, fails the configuration for a library that links
# one of a higher layer, naming both.
function(axo_check_layers)
  get_property(libs GLOBAL PROPERTY AXO_LIBRARIES)
  set(wrong "")
  foreach(lib ${libs})
    get_property(rank GLOBAL PROPERTY AXO_LAYER_${lib})
    if(rank LESS 0)
      continue()
    endif()
    get_target_property(deps ${lib} LINK_LIBRARIES)
    get_target_property(interface_deps ${lib} INTERFACE_LINK_LIBRARIES)
    list(TRANSFORM interface_deps REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1")
    set(all_deps ${deps} ${interface_deps})
    list(REMOVE_DUPLICATES all_deps)
    foreach(dep ${all_deps})
      get_property(dep_rank GLOBAL PROPERTY AXO_LAYER_${dep})
      if(TARGET ${dep} AND NOT dep_rank STREQUAL "" AND dep_rank GREATER rank)
        list(GET AXO_LAYERS ${rank} layer)
        list(GET AXO_LAYERS ${dep_rank} dep_layer)
        string(APPEND wrong "\n  ${lib} (${layer}/) links ${dep} (${dep_layer}/)")
      endif()
    endforeach()
  endforeach()
  if(wrong)
    string(REPLACE ";" " < " order "${AXO_LAYERS}")
    message(FATAL_ERROR "A library links one of a higher layer (${order}):${wrong}")
  endif()
endfunction()
