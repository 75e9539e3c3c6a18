# lumora_library(<name> SOURCES ... LIBS ...)
#   A library: lumora_<name>, headers reachable as "<folder>/File.h" from src/.
function(lumora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(lumora_${name} STATIC ${ARG_SOURCES})
  target_include_directories(lumora_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(lumora_${name} PUBLIC ${ARG_LIBS})
endfunction()

# lumora_logic(<name> SOURCES ... LIBS ...)
#   A subsystem's logic: lumora_<name>, Qt Core and Sql only. The build stops
#   when such a library (or anything it links) brings in the widgets.
function(lumora_logic name)
  lumora_library(${name} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY LUMORA_LOGIC_TARGETS lumora_${name})
endfunction()

# lumora_ui(<name> SOURCES ... LIBS ...)
#   A subsystem's windows: lumora_<name>_ui, over its logic.
function(lumora_ui name)
  lumora_library(${name}_ui ${ARGN})
endfunction()

# lumora_test(<name> SOURCES ... LIBS ...)
#   A GoogleTest program run offscreen through ctest; the shared main creates the
#   QApplication and a private temporary home for settings and drive folders.
# lumora_test(<name> LOGIC SOURCES ... LIBS ...)
#   The same for tests of logic alone: a QCoreApplication, and the build stops
#   when the program links the widgets.
function(lumora_test name)
  cmake_parse_arguments(ARG "LOGIC" "" "SOURCES;LIBS" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  if(ARG_LOGIC)
    target_link_libraries(test_${name} PRIVATE lumora_testsupport_core ${ARG_LIBS})
    set_property(GLOBAL APPEND PROPERTY LUMORA_LOGIC_TARGETS test_${name})
  else()
    target_link_libraries(test_${name} PRIVATE lumora_testsupport ${ARG_LIBS})
  endif()
  # Test programs are compiled at a lower level: they build far faster and
  # run about as fast.
  target_compile_options(test_${name} PRIVATE $<$<CONFIG:Release>:-O1>)
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()

# Everything `target` links, directly or through what it links.
function(_lumora_links target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(type ${t} TYPE)
    set(libs "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT t MATCHES "::")
      get_target_property(l ${t} LINK_LIBRARIES)
      if(l)
        list(APPEND libs ${l})
      endif()
    endif()
    get_target_property(il ${t} INTERFACE_LINK_LIBRARIES)
    if(il)
      list(APPEND libs ${il})
    endif()
    foreach(l ${libs})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(NOT l MATCHES "^\\$<")
        list(APPEND todo ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Stops the configuration when a logic library or a logic test links the
# widgets (or the printing and painting that come with them).
function(lumora_check_logic)
  get_property(logic GLOBAL PROPERTY LUMORA_LOGIC_TARGETS)
  foreach(t ${logic})
    _lumora_links(${t} links)
    foreach(bad Qt6::Widgets Qt6::Gui Qt6::PrintSupport)
      if(bad IN_LIST links)
        message(FATAL_ERROR "${t} is logic without windows, yet it links ${bad}")
      endif()
    endforeach()
  endforeach()
endfunction()
