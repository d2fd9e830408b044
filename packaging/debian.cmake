# The Debian package, made by `cpack -G DEB` (see scripts/package.sh).

# Debian's copyright file, in the machine-readable form, with the licence
# text itself: continuation lines start with a space, empty ones are " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "\n$" "" licence "${licence}")
string(REGEX REPLACE "^MIT License\n\n" "" licence "${licence}")
string(REGEX REPLACE "^Copyright[^\n]*\n\n" "" licence "${licence}")
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Quillet
Source: ${QUILLET_HOMEPAGE}

Files: *
Copyright: 2026 The Quillet developers
License: Expat
 ${licence}
")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${QUILLET_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillet)
set(CPACK_PACKAGE_VENDOR "The Quillet developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QUILLET_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop keeper for six account log-ins")
set(CPACK_PACKAGE_DESCRIPTION
"Quillet keeps one person's six on-line accounts: for each the service,
the login name, the password, and whether it is used at work, at home or
at school. It keeps them in one plain-text file, Password.Txt, in the
directory it is started in (from a desktop menu, the home directory).

The file is not encrypted. An optional mask shows the passwords as
asterisks; a password shows in clear while the pointer is over it.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLET_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUILLET_HOMEPAGE})
# The libraries come from the binary (dpkg-shlibdeps); the fonts are the faces
# that the window layout is mapped to.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-freefont-ttf, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
