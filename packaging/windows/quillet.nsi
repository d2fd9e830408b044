; The Windows installer: a per-user install that needs no administrator
; rights. Made by scripts/package_win32.sh, which passes
;   VERSION   the program's version (1.0)
;   STAGE     the folder holding quillet.exe, README.txt and LICENSE.txt
;   ICON      the program's icon
;   OUTFILE   where the installer is written
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "FileFunc.nsh"
!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillet"
!define PUBLISHER "The Quillet developers"

Name "Quillet"
Caption "Quillet ${VERSION} Setup"
BrandingText "Quillet ${VERSION}"
OutFile "${OUTFILE}"
; The user's own programs folder, which any user may write to.
InstallDir "$LOCALAPPDATA\Programs\Quillet"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "Quillet"
VIAddVersionKey /LANG=1033 "FileDescription" "Quillet ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"

; A file that cannot be written stops the install: skipping it would leave
; the old program in place and report success.
AllowSkipFiles off

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_PAGE_CUSTOMFUNCTION_LEAVE StayWhileQuilletRuns
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; Started from here as from the Start menu: in Documents, where it keeps
; Password.Txt.
!define MUI_FINISHPAGE_TITLE "Quillet is installed"
!define MUI_FINISHPAGE_TEXT "Quillet is in the Start menu. Started from there, it keeps your accounts in Password.Txt in your Documents folder:$\r$\n$DOCUMENTS\Password.Txt$\r$\n$\r$\nThe file is not encrypted: keep it where only you can read it."
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start Quillet now"
!define MUI_FINISHPAGE_RUN_FUNCTION StartQuillet
!insertmacro MUI_PAGE_FINISH

!define MUI_PAGE_CUSTOMFUNCTION_LEAVE un.StayWhileQuilletRuns
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
; Should Quillet start between the check and the copy.
LangString ^FileError_NoIgnore ${LANG_ENGLISH} "Quillet could not be replaced:$\r$\n$\r$\n$0$\r$\n$\r$\nIf Quillet is running, close it (File, Exit), then click Retry.$\r$\nClick Cancel to stop; the installed Quillet stays as it is."

; Exit code of a silent install or removal that found Quillet running.
!define QUILLET_RUNNING_EXIT 3

; A running program's file cannot be opened for writing (on Windows as under
; Wine), so this finds a Quillet started from this install, and only that
; one, without touching the file, and asks the user to close it. Leaves
; "closed", or "running" when they cancel (always with /S), on the stack.
!macro QUILLET_CHECK un
Function ${un}CheckQuilletClosed
    Push $0
  check:
    IfFileExists "$INSTDIR\quillet.exe" 0 closed
    ClearErrors
    FileOpen $0 "$INSTDIR\quillet.exe" a
    IfErrors running
    FileClose $0
    Goto closed
  running:
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "Quillet is running. Close Quillet (File, Exit), then click Retry.$\r$\n$\r$\nClick Cancel to stop; nothing has been changed." \
        /SD IDCANCEL IDRETRY check
    Pop $0
    Push running
    Return
  closed:
    Pop $0
    Push closed
FunctionEnd

; On the page that comes before any change: Cancel keeps the user there.
Function ${un}StayWhileQuilletRuns
    Call ${un}CheckQuilletClosed
    Exch $0
    StrCmp $0 closed closed
    Pop $0
    Abort
  closed:
    Pop $0
FunctionEnd

; Where the changes begin: Cancel ends the program before any of them.
Function ${un}QuitWhileQuilletRuns
    Call ${un}CheckQuilletClosed
    Exch $0
    StrCmp $0 closed closed
    SetErrorLevel ${QUILLET_RUNNING_EXIT}
    Quit
  closed:
    Pop $0
FunctionEnd
!macroend
!insertmacro QUILLET_CHECK ""
!insertmacro QUILLET_CHECK "un."

Function StartQuillet
    SetOutPath "$DOCUMENTS"
    Exec '"$INSTDIR\quillet.exe"'
FunctionEnd

; Over an installed copy, of this version or an older one, the files are
; replaced and the one entry is written again; Password.Txt is never among
; the files.
Section
    SetShellVarContext current
    ; Again here: a silent install shows no pages, and Quillet may have been
    ; started since the folder was chosen.
    Call QuitWhileQuilletRuns
    SetOutPath "$INSTDIR"
    File "${STAGE}\quillet.exe"
    File "${STAGE}\README.txt"
    File "${STAGE}\LICENSE.txt"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    ; Quillet keeps Password.Txt in the folder it is started in: from the
    ; Start menu that is the user's Documents folder, the shortcut's
    ; working folder, which is the out path when the shortcut is made.
    SetOutPath "$DOCUMENTS"
    CreateShortcut "$SMPROGRAMS\Quillet.lnk" "$INSTDIR\quillet.exe" "" "$INSTDIR\quillet.exe" 0
    SetOutPath "$INSTDIR"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quillet"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillet.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Removes what the installer put there by name: a Password.Txt that the user
; keeps in the program's folder stays, and with it the folder.
Section "Uninstall"
    SetShellVarContext current
    Call un.QuitWhileQuilletRuns
    ; The program goes first: should it have been started since the check,
    ; it stays, and so does everything else, entry and uninstaller included.
  remove_program:
    ClearErrors
    Delete "$INSTDIR\quillet.exe"
    IfFileExists "$INSTDIR\quillet.exe" 0 program_removed
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "Quillet is running. Close Quillet (File, Exit), then click Retry.$\r$\n$\r$\nClick Cancel to stop; nothing has been removed." \
        /SD IDCANCEL IDRETRY remove_program
    SetErrorLevel ${QUILLET_RUNNING_EXIT}
    Quit
  program_removed:
    Delete "$SMPROGRAMS\Quillet.lnk"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
