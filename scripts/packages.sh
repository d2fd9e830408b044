# shellcheck shell=bash disable=SC2034 # the lists are for the scripts that source this
# Sourced by the other scripts: installs Debian packages that are missing.

# Packages needed to build Quillet and to run it (bash scripts/run.sh);
# librsvg2-bin draws the menu entry's icons from their SVG, and the
# configuration looks for it.
RUN_PACKAGES=(build-essential cmake pkgconf qt6-base-dev libxcb1-dev librsvg2-bin
              fonts-freefont-ttf fonts-liberation)
# Besides, for the test command's builds: the unit tests and the benchmarks,
# and libx11 for the start-up benchmark, which watches the X display.
BUILD_PACKAGES=("${RUN_PACKAGES[@]}" libgtest-dev libbenchmark-dev libx11-dev)
# Packages the tests need besides: a virtual X display with a window manager,
# and the tools that drive the program as a person would.
TEST_PACKAGES=(xvfb xauth openbox xdotool xclip x11-utils dbus-x11 at-spi2-core python3-pyatspi)
# The style check (scripts/check_style.sh) installs git, shellcheck and
# clang-format-14 where the archive has it.
# Packages for the Windows build and its tests: the 32-bit mingw-w64
# compiler, GoogleTest's sources to cross-build, and Wine with its i386 part.
WINDOWS_PACKAGES=(g++-mingw-w64-i686-posix googletest wine wine32:i386)
# The portable zip and the installer (scripts/package_win32.sh), and what
# their test reads them with: unzip, and pefile for the executable's
# resources; git for the two clones they are built again from.
WINDOWS_PACKAGES+=(zip nsis unzip python3-pefile git)
# The checkers of the installed menu entry, AppStream data and manual page;
# GLib's launcher (gio) to start the entry as a desktop does, and a headless
# Wayland compositor with Qt's Wayland plugin for the window's app id.
TEST_PACKAGES+=(desktop-file-utils appstream groff-base man-db libglib2.0-bin weston
                qt6-wayland)
# The menu entry's cases and the Windows stage run as a plain user, which
# root makes with useradd, and the Windows stage mounts a small tmpfs: a
# root of the essential packages alone (mmdebstrap --variant=apt) has
# neither tool: passwd and mount are required, not essential.
TEST_PACKAGES+=(passwd mount)
# The clipboard managers that Debian ships, for the end-to-end case of what
# each keeps of a copied password (Diodon keeps its history in Zeitgeist).
# Parcellite left the archive after Debian 12.
TEST_PACKAGES+=(copyq diodon zeitgeist-core gpaste-2)
if [ "$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")" = bookworm ]; then
    TEST_PACKAGES+=(parcellite)
fi
# The Wayland cases: KWin (KDE's compositor, headless) with a session bus of
# its own, which the cases ask how it holds each window.
TEST_PACKAGES+=(kwin-wayland dbus-daemon)
# The Wayland kind of the end-to-end cases: sway, headless, driven with
# wtype and wl-clipboard, and libwayland-dev for the cases' virtual-pointer
# client (its wayland-scanner and libwayland-client).
TEST_PACKAGES+=(sway wtype wl-clipboard libwayland-dev)
# The checker of the package, the tool that makes the clean Debian roots
# that the package is tried in, with mount for their /proc and /dev when it
# makes them as root (Debian 13 no longer installs mount on every system),
# and Debian's runner of the package's own tests (debian/tests). What the
# package's build needs, debian/control names (ensure_build_depends).
PACKAGE_TEST_PACKAGES=(lintian mmdebstrap mount autopkgtest)

# Another installer (unattended upgrades on a fresh desktop, say) may hold
# the dpkg lock: wait for it a few minutes rather than fail at once.
APT_WAIT=(-o DPkg::Lock::Timeout=300)
# apt-get update waits for no lock, not even with that option: while another
# update holds the package lists' lock, it is tried again every few seconds.
APT_LOCK_SECONDS=300
APT_LOCK_POLL=5

apt_get_update() {
    # Counted in polls, not read off the clock, so a busy machine cannot cut
    # the wait short by a try.
    local retries=$((APT_LOCK_SECONDS / APT_LOCK_POLL)) out
    until out=$("$@" env LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
        apt-get "${APT_WAIT[@]}" update -qq 2>&1); do
        if ! grep -q '^E: Could not get lock' <<<"$out" || [ "$retries" -le 0 ]; then
            echo "$out" >&2
            return 1
        fi
        echo "Waiting for another apt-get update to finish"
        sleep "$APT_LOCK_POLL"
        retries=$((retries - 1))
    done
    [ -z "$out" ] || echo "$out"
}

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

# The command that runs the next one as root: none for root, sudo for others
# where there is sudo; fails when there is neither.
root_command() {
    root=()
    [ "$(id -u)" -eq 0 ] && return 0
    command -v sudo >/dev/null 2>&1 || return 1
    root=(sudo)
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

    local root
    if ! root_command; then
        echo "These Debian packages are missing and neither root nor sudo is available:" >&2
        echo "  ${missing[*]}" >&2
        return 1
    fi
    echo "Installing: ${missing[*]}"
    apt_get_update "${root[@]}" || return 1
    "${root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get "${APT_WAIT[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

# What the Debian package's build needs: dpkg-buildpackage with the compiler,
# and what debian/control's Build-Depends names, read from there by
# dpkg-checkbuilddeps and apt-get build-dep (DEB_BUILD_PROFILES counts).
# Usage: ensure_build_depends SOURCE_DIR
ensure_build_depends() {
    local source
    source=$(cd "$1" && pwd)
    ensure_packages build-essential dpkg-dev || return 1
    (cd "$source" && dpkg-checkbuilddeps 2>/dev/null) && return 0

    local root
    if ! root_command; then
        echo "The build dependencies in $source/debian/control are missing, and neither" \
            "root nor sudo is available:" >&2
        (cd "$source" && dpkg-checkbuilddeps) >&2
        return 1
    fi
    echo "Installing the build dependencies in debian/control"
    apt_get_update "${root[@]}" || return 1
    "${root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get "${APT_WAIT[@]}" build-dep -y -qq --no-install-recommends "$source/"
}
