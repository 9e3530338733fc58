; The Windows installer of the lab suite: the programs under Program Files, a Start-menu folder
; with each program's window form (no console; it works in the user's Documents folder as the
; shell knows it, where profile writes rezalt1), an Apps entry, and an uninstaller that takes
; away all it put there and nothing else.
; makensis -DSTAGE=<folder with the files> -DVERSION=<x.y> -DOUTFILE=<installer.exe>
;   -DFILE_LIST=<its Delete lines> -DPUBLISHER_NAME= -DICON=<.ico> [-DSIGN_COMMAND=] lab-suite.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
; With a certificate the uninstaller is signed as it is written (make_package.cmake).
!ifdef SIGN_COMMAND
  !uninstfinalize '${SIGN_COMMAND} "%1"'
!endif
!include "x64.nsh"

!define NAME "Lab suite"
!define PUBLISHER "${PUBLISHER_NAME}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\lab-suite"

Name "${NAME} ${VERSION}"
Icon "${ICON}"
UninstallIcon "${ICON}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${NAME} ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${NAME}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; A shortcut in the Start-menu folder: PROGRAM's window form. It finds each user's Documents
; folder itself, so the shortcut's working folder is only the programs' own.
!macro LAB_SHORTCUT PROGRAM DESCRIPTION
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\${NAME}\${PROGRAM}.lnk" "$INSTDIR\${PROGRAM}w.exe" "" \
    "$INSTDIR\${PROGRAM}w.exe" 0 SW_SHOWNORMAL "" "${DESCRIPTION}"
!macroend

Section "Programs"
  SetShellVarContext all
  SetRegView 64
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\${NAME}"
  !insertmacro LAB_SHORTCUT linklab "Control links laboratory"
  !insertmacro LAB_SHORTCUT detector "Frequency detector calculation"
  !insertmacro LAB_SHORTCUT profile "Track profile straightening"
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\${NAME}\Uninstall.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\linklab.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Readme" "$INSTDIR\README.txt"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "$INSTDIR\README.txt"
  ; The size in KB that Apps shows: what the section installed.
  SectionGetSize 0 $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only the files the installer wrote are removed, never the folder's other contents (a user's
; rezalt1 lives in Documents, not here).
Section "Uninstall"
  SetShellVarContext all
  SetRegView 64
  !include "${FILE_LIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${NAME}\linklab.lnk"
  Delete "$SMPROGRAMS\${NAME}\detector.lnk"
  Delete "$SMPROGRAMS\${NAME}\profile.lnk"
  Delete "$SMPROGRAMS\${NAME}\Uninstall.lnk"
  RMDir "$SMPROGRAMS\${NAME}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
