; The Velmora Shell installer. scripts/make-release.sh runs makensis with
; ARCH (win64 or win32), OUTFILE and the two generated lists FILES (what to
; install) and UNFILES (what to remove again).
Unicode true
!include LogicLib.nsh

!if "${ARCH}" == "win64"
  Target amd64-unicode
  InstallDir "$PROGRAMFILES64\Velmora Shell"
!else
  Target x86-unicode
  InstallDir "$PROGRAMFILES\Velmora Shell"
!endif

!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora Shell"
!define WINLOGON_KEY "SOFTWARE\Microsoft\Windows NT\CurrentVersion\Winlogon"
!define MENU_FOLDER "$SMPROGRAMS\Velmora Shell"

Name "Velmora Shell"
OutFile "${OUTFILE}"
SetCompressor /SOLID lzma
; The shell registers itself machine-wide and the files go under Program Files.
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!macro Views
  ; The system's own registry view, where the shell registration lives.
  !if "${ARCH}" == "win64"
    SetRegView 64
  !endif
  SetShellVarContext all
!macroend

Function .onInit
  !insertmacro Views
FunctionEnd

Function un.onInit
  !insertmacro Views
FunctionEnd

Section "Velmora Shell"
  !include "${FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${MENU_FOLDER}\Set default shell.lnk" "$INSTDIR\shellback.exe" "" "$WINDIR\explorer.exe" 0
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "Velmora Shell"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\v_shell.exe"
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
SectionEnd

; True ($R0 = 1) when the session's shell registration names this copy.
Function un.IsRegisteredShell
  StrCpy $R0 0
  ReadRegStr $0 HKLM "${WINLOGON_KEY}" "Shell"
  ReadRegStr $1 HKCU "${WINLOGON_KEY}" "Shell"
  StrCpy $2 "$INSTDIR\v_shell.exe"
  ${If} $0 == $2
  ${OrIf} $0 == '"$2"'
  ${OrIf} $1 == $2
  ${OrIf} $1 == '"$2"'
    StrCpy $R0 1
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ; Give the session back to the standard shell before the files go.
  Call un.IsRegisteredShell
  ${If} $R0 == 1
    DetailPrint "Giving the session back to the standard shell"
    ExecWait '"$INSTDIR\shellback.exe"'
    ; The restore tool only asks the shell to end: wait up to ten seconds.
    StrCpy $3 0
    ${Do}
      FindWindow $4 "TfrmTaskbar"
      ${If} $4 == 0
      ${OrIf} $3 >= 100
        ${Break}
      ${EndIf}
      Sleep 100
      IntOp $3 $3 + 1
    ${Loop}
  ${EndIf}

  ; Only what was installed, and what the shell writes beside itself: the
  ; folder may hold files of the user's that are not ours to delete.
  !include "${UNFILES}"
  Delete "$INSTDIR\v_shell.ini"
  Delete "$INSTDIR\v_shell.ini.tmp"
  Delete "$INSTDIR\v_shell.log"
  Delete "$INSTDIR\wallpaper\wallpaper.bmp"
  Delete "$INSTDIR\uninstall.exe"
  !include "${UNDIRS}"
  RMDir /REBOOTOK "$INSTDIR"

  Delete "${MENU_FOLDER}\Set default shell.lnk"
  RMDir "${MENU_FOLDER}"
  DeleteRegKey HKLM "${UNINST_KEY}"
SectionEnd
