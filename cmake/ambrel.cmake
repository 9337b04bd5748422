# ambrel_library(NAME DIR DEPS...): a static library from every .cpp in DIR.
# The project root is the include root: #include "app/bbsdata/records.h".
function(ambrel_library name)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_src)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
  endif()
  if(ARGN)
    if(_src)
      target_link_libraries(${name} PUBLIC ${ARGN})
    else()
      target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
  endif()
endfunction()

# ambrel_gtest(NAME LIBS...): one GoogleTest executable from every *_test.cpp
# in the current directory, registered with CTest. Parameterised cases are
# registered under the names their tables give them, without their values
# (a value shown as bytes holds pointers and differs between builds).
function(ambrel_gtest name)
  find_package(GTest REQUIRED)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    AMBREL_BINARY_DIR="${PROJECT_BINARY_DIR}"
    AMBREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()

# ambrel_add_subdirs(): adds every subdirectory of the current one that has a
# CMakeLists.txt (one test group, tool or benchmark each).
function(ambrel_add_subdirs)
  file(GLOB _dirs LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(_d ${_dirs})
    if(IS_DIRECTORY ${_d} AND EXISTS ${_d}/CMakeLists.txt)
      add_subdirectory(${_d})
    endif()
  endforeach()
endfunction()
