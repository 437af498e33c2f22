# brisko_module(NAME [LINKS lib...])
# Builds every .cpp of the calling folder into the static library
# brisko_NAME. A folder with no sources yet becomes an interface library so
# that everything linking it still configures.
function(brisko_module name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(target brisko_${name})
  if(sources)
    add_library(${target} STATIC ${sources} ${headers})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_LINKS})
    set_target_properties(${target} PROPERTIES LINK_INTERFACE_MULTIPLICITY 3)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

# Lets every subsystem library call into every other one; the linker
# repeats the group as needed.
function(brisko_link_subsystems subsystems)
  foreach(sub IN LISTS subsystems)
    get_target_property(kind brisko_${sub} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    foreach(other IN LISTS subsystems)
      if(NOT other STREQUAL sub)
        target_link_libraries(brisko_${sub} PUBLIC brisko_${other})
      endif()
    endforeach()
  endforeach()
endfunction()

# brisko_test(FOLDER [LINKS lib...])
# One GoogleTest executable per test folder, every test registered with CTest.
function(brisko_test folder)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target test_${folder})
  add_executable(${target} ${sources})
  set(tested)
  if(TARGET brisko_${folder})
    set(tested brisko_${folder})
  endif()
  target_link_libraries(${target} PRIVATE brisko_test_support ${tested} ${ARG_LINKS})
  target_compile_definitions(${target} PRIVATE
    BRISKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    BRISKO_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  gtest_discover_tests(${target}
    PROPERTIES TIMEOUT 600 ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
