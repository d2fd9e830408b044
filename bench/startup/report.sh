# shellcheck shell=bash
# Sourced by run.sh and run_win32.sh. startup_counting: 0 or 1, and a word on
# stderr, as the kernel can count system calls or not (counting_probe needs
# tracefs for the raw_syscalls tracepoint). startup_report RUNS NAMES TITLE
# COUNTING MEMORY [SIZE...]: RUNS holds one line a start, "<program>" and
# counting_probe's figures; NAMES the three programs, the program first and
# the fair floor second, each as "key=label"; SIZE, one a program in the
# same order, the executables' bytes. Prints the medians and their ratios
# as a Markdown table, to be pasted as it stands ("n/a" for a figure not
# taken), and judges the goal: within 1.03 times the fair floor in CPU time
# and system calls, to the map and to everything drawn, and, where MEMORY
# is 1, in peak memory.
# Returns 1 when it is missed, 2 when the system calls were not counted.

startup_counting() {
    if [ -r /sys/kernel/tracing/events/raw_syscalls/sys_enter/id ] ||
        [ -r /sys/kernel/debug/tracing/events/raw_syscalls/sys_enter/id ]; then
        echo 1
        return
    fi
    echo "cannot count system calls: no tracefs at /sys/kernel/tracing" \
        "(as root: mount -t tracefs tracefs /sys/kernel/tracing); CPU and times only" >&2
    echo 0
}

startup_report() {
    local runs=$1 names=$2 title=$3 counting=$4 memory=$5
    shift 5
    awk -v names="$names" -v title="$title" -v counting="$counting" -v memory="$memory" -v sizes="$*" \
        -v cores="$(nproc)" '
function median(key, c,    k, i, j, t, a) {
    k = count[key]
    for (i = 1; i <= k; i++) a[i] = figures[key, i, c]
    for (i = 2; i <= k; i++)
        for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return (k % 2) ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
}
function figure(x, format) {
    return x < 0 ? "n/a" : sprintf(format, x)
}
function ratio(c, floor) {
    return (v[floor, c] > 0 && v[p[1], c] >= 0) ? sprintf("%.3f", v[p[1], c] / v[floor, c]) : "n/a"
}
function row(label, c, format) {
    printf "| %s | %s | %s | %s | %s | %s |\n", label, figure(v[p[1], c], format),
        figure(v[p[2], c], format), figure(v[p[3], c], format), ratio(c, p[2]), ratio(c, p[3])
}
{ i = ++count[$1]; for (c = 2; c <= NF; c++) figures[$1, i, c] = $c }
END {
    split(names, named, " ")
    for (i = 1; i <= 3; i++) {
        p[i] = named[i]; sub(/=.*/, "", p[i])
        label[i] = named[i]; sub(/^[^=]*=/, "", label[i]); gsub(/_/, " ", label[i])
        for (c = 2; c <= 8; c++) v[p[i], c] = median(p[i], c)
    }
    sized = split(sizes, size, " ")
    for (i = 1; i <= sized; i++) v[p[i], 9] = size[i]
    printf "Median of %d rounds (%s, %s, %s in turn), %s; %d cores.\n\n", count[p[1]], label[1],
        label[2], label[3], title, cores
    printf "| | %s | %s | %s | / %s | / %s |\n", label[1], label[2], label[3], label[2], label[3]
    printf "|---|---|---|---|---|---|\n"
    row("exec to window mapped (ms)", 2, "%.1f")
    row("exec to all drawn (ms)", 3, "%.1f")
    row("CPU to mapped (ms)", 4, "%.1f")
    row("CPU to all drawn (ms)", 5, "%.1f")
    row("system calls to mapped", 6, "%d")
    row("system calls to all drawn", 7, "%d")
    row("peak resident memory (KiB)", 8, "%d")
    if (sized) row("executable, stripped (bytes)", 9, "%d")
    print ""
    ok = 1
    uncounted = !counting
    for (c = 4; c <= (memory ? 8 : 7); c++) {
        if (v[p[2], c] <= 0 || v[p[1], c] < 0) {
            uncounted = 1
        } else if (v[p[1], c] / v[p[2], c] > 1.03) {
            ok = 0
        }
    }
    if (uncounted) {
        # Half a measurement judges nothing: the CPU alone is told, not judged.
        printf "not counted: system calls need tracefs and perf events on the raw_syscalls tracepoint; goal not judged%s\n",
            (ok ? "" : " (over 1.03x the " label[2] " floor in what was counted)")
        exit 2
    }
    if (!ok) {
        printf "goal missed: over 1.03x the %s floor in CPU or system calls%s\n", label[2],
            (memory ? " or memory" : "")
        exit 1
    }
    printf "goal met: within 1.03x the %s floor in CPU and system calls%s\n", label[2],
        (memory ? " and memory" : "")
}' "$runs"
}
