# What `cmake --install <build> --prefix DIR` puts under DIR:
#   lib/     libzotiq5.so with its SONAME link and development link, libzotcore.so beside it
#            (libzotiq5 finds it through its RUNPATH of $ORIGIN)
#   include/ zotip.h, zotip/*.h and the public headers the build writes (ZOT_GEN_PUBLIC_HEADERS)
#   lib/cmake/zotip/  the CMake package: find_package(zotip CONFIG) gives the target zotip::zotip
#   lib/pkgconfig/zotip.pc
include(CMakePackageConfigHelpers)

set(ZOT_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/zotip)

# The one target a consumer links: both libraries, and (INCLUDES DESTINATION below) the include
# folder.
add_library(zotip INTERFACE)
add_library(zotip::zotip ALIAS zotip)
target_link_libraries(zotip INTERFACE zotiq5 zotcore)
# A sanitized library needs the sanitizer runtimes in the program that loads it.
set(ZOT_CONSUMER_LINK_FLAGS)
if(ZOT_SANITIZE)
  set(ZOT_CONSUMER_LINK_FLAGS -fsanitize=address,undefined)
  target_link_options(zotip INTERFACE ${ZOT_CONSUMER_LINK_FLAGS})
endif()

install(TARGETS zotiq5 zotcore zotip EXPORT zotipTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT zotipTargets NAMESPACE zotip:: DESTINATION ${ZOT_INSTALL_CMAKEDIR})

# Headers: the source tree's, then those the build writes, each at its path under include/.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h")
foreach(header ${ZOT_GEN_PUBLIC_HEADERS})
  file(RELATIVE_PATH rel ${ZOT_GEN_INCLUDE_DIR} ${header})
  get_filename_component(rel_dir ${rel} DIRECTORY)
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${rel_dir})
endforeach()

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zotipConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/package/zotipConfig.cmake
                              INSTALL_DESTINATION ${ZOT_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/zotipConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/zotipConfig.cmake
              ${CMAKE_BINARY_DIR}/package/zotipConfigVersion.cmake
        DESTINATION ${ZOT_INSTALL_CMAKEDIR})

# zotip.pc names the prefix given at install time (--prefix), so it is filled in by the install
# step itself; the rest of the template is filled in now.
string(REPLACE ";" " " ZOT_PC_LINK_FLAGS "${ZOT_CONSUMER_LINK_FLAGS}")
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(ZOT_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(ZOT_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
set(ZOT_PC_PREFIX "@ZOT_PC_PREFIX@")
configure_file(${CMAKE_CURRENT_LIST_DIR}/zotip.pc.in ${CMAKE_BINARY_DIR}/package/zotip.pc.in @ONLY)
install(CODE "
  set(ZOT_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${CMAKE_BINARY_DIR}/package/zotip.pc.in\"
                 \"${CMAKE_BINARY_DIR}/package/zotip.pc\" @ONLY)")
install(FILES ${CMAKE_BINARY_DIR}/package/zotip.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
