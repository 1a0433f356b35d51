# The Debian package of the tool: `cpack -G DEB` in a build directory makes
# zarv_<version>_<arch>.deb with the binary, the manual page and the example hooks.

# The examples go where Debian keeps a package's examples, so that an installed system can
# run the hooks that the manual page shows.
install(PROGRAMS
  examples/hooks/index_make.sh
  examples/hooks/add_sign.sh
  examples/hooks/verify_sign.sh
  DESTINATION share/doc/zarv/examples/hooks)
install(FILES examples/hooks/README DESTINATION share/doc/zarv/examples/hooks)
install(DIRECTORY examples/demo DESTINATION share/doc/zarv/examples)

set(ZARV_PACKAGE_MAINTAINER "zarv maintainers <zarv-maintainers@example.org>"
  CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zarv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZARV_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pack directories into self-checking ZIP packages")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZARV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The extended description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "zarv turns a directory into an ordinary ZIP file that carries its own
integrity data: META-INF/Manifest.xml records a SHA-1, SHA-256, SHA-384 or
SHA-512 digest of every file, and META-INF/Index.xml who packed it, where and
when. zarv checks such a package against its Manifest before it extracts it,
runs hooks that can sign the Manifest and verify the signature, and prints
the digest of a single file.")

# dpkg-shlibdeps derives the exact library packages and versions from the binary; without
# it (not a Debian build host) the runtime libraries are named by hand. zlib does the
# packages' Deflate inside libzip, so the binary itself may not link it: name it anyway.
find_program(ZARV_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZARV_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "zlib1g")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libzip4, libxml2, zlib1g")
endif()

include(CPack)
