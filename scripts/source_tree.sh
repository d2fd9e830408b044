# shellcheck shell=bash
# Sourced by the packaging scripts: copies the source tree, as a fresh clone
# of it would hold it, to another folder.

# copy_source_tree FROM TO: in a git checkout, the files git tracks and the
# new ones it does not ignore (so no build/, no Password.Txt); elsewhere,
# everything but build/ and .git. The copies get the time of the copy, as a
# clone's files get the time of the clone.
copy_source_tree() {
    local from=$1 to=$2
    mkdir -p "$to"
    if command -v git >/dev/null 2>&1 && git -C "$from" rev-parse --show-toplevel >/dev/null 2>&1; then
        # A tracked file deleted in the work tree is gone from the copy too.
        git -C "$from" ls-files -z --cached --others --exclude-standard |
            (cd "$from" && while IFS= read -r -d '' f; do
                [ -e "$f" ] || [ -L "$f" ] && printf '%s\0' "$f"
            done) |
            tar -C "$from" --null -T - -cf - | tar -C "$to" -xmf -
    else
        tar -C "$from" --exclude=./build --exclude=./.git -cf - . | tar -C "$to" -xmf -
    fi
}
