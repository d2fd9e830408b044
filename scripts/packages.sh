# Sourced by the other scripts: installs Debian packages that are missing.

# Packages needed to build Quillet and to run it.
BUILD_PACKAGES=(build-essential cmake pkg-config qt6-base-dev libgl-dev
                libxcb1-dev libgtest-dev libbenchmark-dev fonts-freefont-ttf fonts-liberation)
# Packages the tests need besides: a virtual X display with a window manager,
# and the tools that drive the program as a person would.
TEST_PACKAGES=(xvfb xauth openbox xdotool xclip x11-utils dbus-x11 at-spi2-core python3-pyatspi)
# Packages for the Windows build and its tests: the 32-bit mingw-w64
# compiler, GoogleTest's sources to cross-build, and Wine with its i386 part.
WINDOWS_PACKAGES=(g++-mingw-w64-i686-posix googletest wine wine32:i386)
# The portable zip and the installer (scripts/package_windows.sh), and the
# reader of the executable's resources that the tests check them with.
WINDOWS_PACKAGES+=(zip nsis python3-pefile)

# librsvg2-bin draws the menu entry's icons from their SVG at build time;
# the start-up benchmark watches the X display through libx11.
BUILD_PACKAGES+=(librsvg2-bin libx11-dev)
# Packages for making the Debian package (bash scripts/package.sh):
# dpkg-shlibdeps and dpkg-buildflags.
PACKAGE_PACKAGES=(dpkg-dev)
# The checkers of the installed menu entry, AppStream data and manual page.
TEST_PACKAGES+=(desktop-file-utils appstream groff-base man-db)
# The checker of the package, and the tool that makes the clean Debian root
# that the package is tried in.
PACKAGE_TEST_PACKAGES=(lintian mmdebstrap)

# wine32 is an i386 package: the architecture must be known to dpkg before
# apt can find it.
ensure_i386_architecture() {
    if dpkg --print-architecture | grep -qx i386 ||
        dpkg --print-foreign-architectures | grep -qx i386; then
        return 0
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    echo "Adding the i386 architecture for wine32"
    "${sudo[@]}" dpkg --add-architecture i386
}

ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "These Debian packages are missing and neither root nor sudo is available:" >&2
            echo "  ${missing[*]}" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
