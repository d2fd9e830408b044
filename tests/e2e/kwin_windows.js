// Loaded into KWin by the end-to-end cases: activates the window whose id
// is given first (as a click on it would), then prints one line per window
// of the process named below and an end line, each led by the run's tag.
// KWin 5 names its windows clients, KWin 6 windows.
const tag = "@TAG@";
const pid = @PID@;
const activate = "@ACTIVATE@";
try {
const windows = workspace.windowList ? workspace.windowList() : workspace.clientList();
for (let i = 0; i < windows.length; ++i) {
    if (windows[i].internalId.toString() === activate) {
        if (workspace.windowList) {
            workspace.activeWindow = windows[i];
        } else {
            workspace.activeClient = windows[i];
        }
    }
}
for (let i = 0; i < windows.length; ++i) {
    const w = windows[i];
    if (w.pid !== pid) {
        continue;
    }
    print([tag, "window", w.internalId, w.caption, w.transient,
           w.transientFor ? w.transientFor.internalId : "-", w.skipTaskbar, w.keepAbove,
           w.modal, w.stackingOrder].join("\t"));
}
} catch (error) {
    print([tag, "error", error].join("\t"));
}
print([tag, "end"].join("\t"));
