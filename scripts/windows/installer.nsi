; The Windows installer of Kelvoran, made by scripts/windows.sh:
;   makensis -DVERSION=1.0.0 -DSTAGE=folder -DOUTFILE=setup.exe installer.nsi
; STAGE holds bin\ (the programs, their DLLs and plugins, ReadMe.txt) and
; share\kelvoran\ (the licences and the offer of source), the layout by which
; the program knows an installed copy (its data then goes to the user's folder).
; /S installs (and uninstalls) silently.

Target amd64-unicode
!include "MUI2.nsh"
!include "x64.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvoran"

Name "Kelvoran ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Kelvoran"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "Kelvoran ${VERSION}"

!define MUI_FINISHPAGE_RUN "$INSTDIR\bin\kelvoran.exe"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\share\kelvoran\licenses\COPYING-Kelvoran.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "French"

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "Kelvoran"
    SetOutPath "$INSTDIR"
    File /r "${STAGE}\*.*"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateShortCut "$SMPROGRAMS\Kelvoran.lnk" "$INSTDIR\bin\kelvoran.exe" "" "$INSTDIR\bin\kelvoran.exe" 0
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kelvoran"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Kelvoran developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\kelvoran.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The program's files go; the user's data folder and settings stay.
Section "Uninstall"
    Delete "$SMPROGRAMS\Kelvoran.lnk"
    RMDir /r "$INSTDIR\bin"
    RMDir /r "$INSTDIR\share"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
