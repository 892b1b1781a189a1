# `cmake --install`: the libraries, their public headers under include/ (with the internal/
# headers the public ones include, and no check source), the exported targets as assert::<name>,
# the package config that finds the dependencies and brings assert_discover_checks, and
# pkg-config files for other build systems.
include(CMakePackageConfigHelpers)

set(ASSERT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/assert)

# Each adapter in an export file of its own, which the config loads only where its framework is
# found; the core in assertTargets.cmake.
get_property(libraries GLOBAL PROPERTY ASSERT_LIBRARIES)
get_property(adapters GLOBAL PROPERTY ASSERT_ADAPTERS)
set(core ${libraries})
foreach(adapter IN LISTS adapters)
  list(REMOVE_ITEM core assert_${adapter})
  install(TARGETS assert_${adapter} EXPORT assert_${adapter}_targets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(EXPORT assert_${adapter}_targets NAMESPACE assert:: DESTINATION ${ASSERT_CMAKE_DIR}
          FILE assert_${adapter}Targets.cmake)
endforeach()
install(TARGETS ${core} assert_testing_t assert_require EXPORT assert_targets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT assert_targets NAMESPACE assert:: DESTINATION ${ASSERT_CMAKE_DIR}
        FILE assertTargets.cmake)

# The headers: the public ones (every .h of the libraries' directories outside internal/ and
# _test/ folders, check sources *_test.h aside) and the internal/ headers they reach through their
# includes, nothing else. The list is made at configure time; the test installed_headers fails on
# a tree that it leaves short (a header that includes one not installed).
set(publicHeaders)
foreach(dir textdiff text callstack dyn http harness assert require)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
       ${PROJECT_SOURCE_DIR}/${dir}/*.h)
  list(APPEND publicHeaders ${found})
endforeach()
list(FILTER publicHeaders EXCLUDE REGEX "(^|/)(internal|_test)/|_test\\.h$")
set(installedHeaders ${publicHeaders})
set(pending ${publicHeaders})
while(pending)
  list(POP_FRONT pending header)
  file(STRINGS ${PROJECT_SOURCE_DIR}/${header} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    if(included MATCHES "(^|/)internal/" AND EXISTS ${PROJECT_SOURCE_DIR}/${included}
       AND NOT included IN_LIST installedHeaders)
      list(APPEND installedHeaders ${included})
      list(APPEND pending ${included})
    endif()
  endforeach()
endwhile()
foreach(header IN LISTS installedHeaders)
  get_filename_component(dir ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${dir}
          COMPONENT assert_headers)
endforeach()

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/assertConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/assertConfig.cmake
                              INSTALL_DESTINATION ${ASSERT_CMAKE_DIR})
# 0.x: a new minor version may break what the last one offered.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/assertConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/assertConfig.cmake
              ${PROJECT_BINARY_DIR}/assertConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/assert_discover_checks.cmake
              ${PROJECT_SOURCE_DIR}/cmake/assert_discover_checks_run.cmake
              ${PROJECT_SOURCE_DIR}/cmake/assert_precompile_headers.cmake
        DESTINATION ${ASSERT_CMAKE_DIR})

# The .pc files find the prefix from their own place, so an install with --prefix is right too.
file(RELATIVE_PATH ASSERT_PC_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
string(REGEX REPLACE "/$" "" ASSERT_PC_PREFIX "${ASSERT_PC_PREFIX}")
# The dependencies are named by their libraries rather than as pkg-config modules: only the
# package's own sources include their headers, so a user's code gets none of their compile flags
# (libutf8proc's -DUTF8PROC_EXPORTS, for one).
set(ASSERT_PC_DEPENDENCY_LIBS ${ASSERT_RE2_LDFLAGS} ${ASSERT_UTF8PROC_LDFLAGS} ${ASSERT_LIBDW_LDFLAGS})
list(REMOVE_DUPLICATES ASSERT_PC_DEPENDENCY_LIBS)
list(REMOVE_ITEM ASSERT_PC_DEPENDENCY_LIBS -pthread)
foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
  list(REMOVE_ITEM ASSERT_PC_DEPENDENCY_LIBS -L${dir})
endforeach()
list(JOIN ASSERT_PC_DEPENDENCY_LIBS " " ASSERT_PC_DEPENDENCY_LIBS)
foreach(pc assert assert_main)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
