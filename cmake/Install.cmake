# `cmake --install` gives the library, its headers, and the package that find_package(nbexport) looks for. The library
# links its dependencies privately and no header includes them, so the package asks for nothing else.
include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/nbexport)

install(TARGETS nbexport EXPORT nbexport INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# A *Testing.h header declares a test seam, which would change every job of a host's process: the tests alone reach it.
install(DIRECTORY src/nbexport TYPE INCLUDE FILES_MATCHING PATTERN "*.h" PATTERN "*Testing.h" EXCLUDE)
install(EXPORT nbexport NAMESPACE nbexport:: FILE nbexportConfig.cmake DESTINATION ${package_folder})

write_basic_package_version_file(nbexportConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/nbexportConfigVersion.cmake DESTINATION ${package_folder})
