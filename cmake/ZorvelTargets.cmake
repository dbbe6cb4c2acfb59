# Functions shared by every folder: one library per folder, one test program per test file.

function(zorvel_warnings target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wno-unused-parameter>
    $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra>)
  if(ZORVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# zorvel_library(<name> [DEPS libs...]): a static library of every source in the
# calling folder.
function(zorvel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cc ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cc)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// This folder has no sources yet.\n")
    endif()
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  zorvel_warnings(${name})
endfunction()

# zorvel_tests(DEPS libs... [LABELS labels...] [QT]): one test program per
# test_*.cc / test_*.cpp file in the calling folder, registered with CTest.
function(zorvel_tests)
  cmake_parse_arguments(ARG "QT" "" "DEPS;LABELS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cc ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    set(exe ${folder}_${stem})
    add_executable(${exe} ${src})
    target_link_libraries(${exe} PRIVATE ${ARG_DEPS})
    target_compile_definitions(${exe} PRIVATE
      ZORVEL_FIXTURES_DIR="${ZORVEL_FIXTURES_DIR}"
      ZORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      ZORVEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
    zorvel_warnings(${exe})
    if(ARG_QT)
      set_target_properties(${exe} PROPERTIES AUTOMOC ON)
      add_test(NAME ${exe} COMMAND ${exe})
      set_tests_properties(${exe} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        LABELS "${ARG_LABELS}")
    else()
      target_link_libraries(${exe} PRIVATE GTest::gtest GTest::gtest_main)
      gtest_discover_tests(${exe}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${ARG_LABELS}")
    endif()
  endforeach()
endfunction()
