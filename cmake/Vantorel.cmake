# vantorel_module(NAME DIR [DEPS ...]): a static library from every .cpp in DIR (recursively).
function(vantorel_module name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
  else()
    add_library(${name} INTERFACE)
  endif()
  get_target_property(kind ${name} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  else()
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN} PRIVATE vantorel_warnings)
  endif()
endfunction()

# vantorel_test(NAME DIR [DEPS ...]): one GoogleTest executable from every .cpp in DIR.
function(vantorel_test name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest_main GTest::gmock vantorel_warnings)
  target_compile_definitions(${name} PRIVATE
    VANTOREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VANTOREL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # A skipped case reads as skipped, not as a pass.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()
