#!/usr/bin/env bash
# The scripts' installer beside another one: every apt-get call waits for
# the dpkg lock, and an update that meets another update's lock is tried
# again until it gets through or time is up, while any other failure of it
# stops the install at once. apt-get is a stand-in that logs its calls.
# Usage: apt_wait.sh SOURCE_DIR
set -euo pipefail
source_dir=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/apt-get" <<'EOF'
#!/usr/bin/env bash
echo "$*" >>"$FAKE_APT_LOG"
[[ " $* " == *" update "* ]] || exit 0
updates=$(grep -c ' update ' "$FAKE_APT_LOG")
case $FAKE_APT_MODE in
locked_once) ((updates > 1)) && exit 0 ;;
locked) ;;
broken) echo "E: Failed to fetch http://deb.example/dists/bookworm/InRelease" >&2; exit 100 ;;
esac
echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
exit 100
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/apt-get" "$work/bin/sudo"

failures=0
# mode, whether the install succeeds, the updates tried, the installs run
cases=(
    "locked_once ok 2 1"
    "locked failed 3 0"
    "broken failed 1 0"
)
for row in "${cases[@]}"; do
    read -r mode outcome updates installs <<<"$row"
    log="$work/$mode.log"
    : >"$log"
    status=ok
    (
        export PATH="$work/bin:$PATH" FAKE_APT_LOG=$log FAKE_APT_MODE=$mode
        # shellcheck source=../../scripts/packages.sh
        . "$source_dir/scripts/packages.sh"
        APT_LOCK_SECONDS=2
        APT_LOCK_POLL=1
        ensure_packages quillet-no-such-package
    ) >"$work/$mode.out" 2>&1 || status=failed
    seen_updates=$(grep -c ' update ' "$log" || true)
    seen_installs=$(grep -c ' install ' "$log" || true)
    if [[ $status != "$outcome" || $seen_updates != "$updates" || $seen_installs != "$installs" ]]
    then
        echo "FAIL: $mode: $status after $seen_updates update(s) and $seen_installs" \
            "install(s); expected $outcome after $updates and $installs" >&2
        sed 's/^/    /' "$work/$mode.out" >&2
        failures=$((failures + 1))
    fi
    if grep -v -- '-o DPkg::Lock::Timeout=300 ' "$log" >&2; then
        echo "FAIL: $mode: these apt-get calls do not wait for the dpkg lock" >&2
        failures=$((failures + 1))
    fi
done
((failures == 0)) || exit 1
echo "apt-get waits: all cases passed"
