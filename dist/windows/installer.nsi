; The Windows installer: a per-user install without administrator rights,
; into the player's own programs folder, with a Start menu entry and an
; uninstaller that takes away every file and entry it made. The build
; (scripts/windows.sh) defines VERSION, AUTHORS, COPYRIGHT, STAGE (the
; folder of the files to install), ICON and OUTFILE.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

Name "Glimmerthief"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Glimmerthief"
Icon "${ICON}"
UninstallIcon "${ICON}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Glimmerthief"
VIAddVersionKey "FileDescription" "Glimmerthief installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${COPYRIGHT}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Glimmerthief"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}\glimmerthief.exe"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Glimmerthief.lnk" "$INSTDIR\glimmerthief.exe"
  ; The entry of Settings' list of apps, for this player only.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Glimmerthief"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${AUTHORS}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\glimmerthief.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; What the install made, and what the game kept of its window (its size and
; place), and nothing else: a folder the player chose is removed only once
; empty, and the player's settings and screenshots are theirs.
Section "Uninstall"
  SetShellVarContext current
  Delete "$LOCALAPPDATA\Glimmerthief\window"
  RMDir "$LOCALAPPDATA\Glimmerthief"
  Delete "$SMPROGRAMS\Glimmerthief.lnk"
  Delete "$INSTDIR\glimmerthief.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
