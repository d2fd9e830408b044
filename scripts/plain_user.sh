# shellcheck shell=bash disable=SC2034 # run_as is for the script that sources this
# Sourced by the scripts that run something as a plain user: as root, Wine
# ignores the read-only attribute and the desktop's launcher is not what a
# user has. Sets `run_as` to the command prefix that runs as user $1 (made
# when missing), or to nothing when the script is not root.
plain_user() {
    run_as=()
    if [ "$(id -u)" -eq 0 ]; then
        if ! id -u "$1" >/dev/null 2>&1; then
            useradd --system --user-group --no-create-home --home-dir /nonexistent \
                --shell /usr/sbin/nologin "$1"
        fi
        run_as=(runuser -u "$1" --)
    fi
}
