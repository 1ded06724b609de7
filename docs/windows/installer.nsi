; The Windows installer: wxPennant for all users of the machine, in Program
; Files, with Start-menu entries, pennant-review offered under "Open with"
; for .pcm recordings, and an uninstaller that Apps & features lists.
; scripts/package stages the files and runs
;   makensis -DVERSION=x.y.z -DSTAGE=<staged folder> -DOUTFILE=<setup.exe>
;            -DFILES=<its file list> -DLICENCE_PAGE=<the licence page's text>
;            -DICON=<wxpennant.ico> installer.nsi
; where the file list, made from the staged folder, defines the macros
; PennantInstallFiles and PennantRemoveFiles, so that the uninstaller
; removes exactly what was installed and nothing a user put beside it.
; Silent: setup.exe /S [/D=DIR], uninstall.exe /S.
Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "${FILES}"

!define PRODUCT "wxPennant"
!define PUBLISHER "wxPennant"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\wxPennant"
!define REVIEW "pennant-review.exe"
!define REVIEW_NAME "wxPennant review"
!define RECORDING_PROGID "wxPennant.Recording"
!define CLASSES "Software\Classes"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\wxpennant.exe"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENCE_PAGE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 wxPennant, MIT licence"

Function .onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Function un.onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

; pennant-review under "Open with" for .pcm, through a ProgID of ours; the
; type's default only where no program holds it, so that a sound editor
; that opens .pcm keeps its files.
Function RegisterRecordings
    WriteRegStr HKLM "${CLASSES}\${RECORDING_PROGID}" "" "wxPennant recording"
    WriteRegStr HKLM "${CLASSES}\${RECORDING_PROGID}\DefaultIcon" "" "$INSTDIR\${REVIEW},0"
    WriteRegStr HKLM "${CLASSES}\${RECORDING_PROGID}\shell\open\command" "" '"$INSTDIR\${REVIEW}" "%1"'
    WriteRegStr HKLM "${CLASSES}\Applications\${REVIEW}" "FriendlyAppName" "${REVIEW_NAME}"
    WriteRegStr HKLM "${CLASSES}\Applications\${REVIEW}\SupportedTypes" ".pcm" ""
    WriteRegStr HKLM "${CLASSES}\Applications\${REVIEW}\shell\open\command" "" '"$INSTDIR\${REVIEW}" "%1"'
    WriteRegStr HKLM "${CLASSES}\.pcm\OpenWithProgids" "${RECORDING_PROGID}" ""
    ReadRegStr $0 HKCR ".pcm" ""
    StrCmp $0 "" 0 +2
        WriteRegStr HKLM "${CLASSES}\.pcm" "" "${RECORDING_PROGID}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
FunctionEnd

; Ours taken out again, and the .pcm default only where it is still ours.
Function un.UnregisterRecordings
    DeleteRegKey HKLM "${CLASSES}\${RECORDING_PROGID}"
    DeleteRegKey HKLM "${CLASSES}\Applications\${REVIEW}"
    DeleteRegValue HKLM "${CLASSES}\.pcm\OpenWithProgids" "${RECORDING_PROGID}"
    DeleteRegKey /ifempty HKLM "${CLASSES}\.pcm\OpenWithProgids"
    ReadRegStr $0 HKLM "${CLASSES}\.pcm" ""
    StrCmp $0 "${RECORDING_PROGID}" 0 +2
        DeleteRegValue HKLM "${CLASSES}\.pcm" ""
    DeleteRegKey /ifempty HKLM "${CLASSES}\.pcm"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
FunctionEnd

Section "wxPennant"
    !insertmacro PennantInstallFiles
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateDirectory "$SMPROGRAMS\${PRODUCT}"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\wxpennant.exe"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT} README.lnk" "$INSTDIR\README.txt"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\${REVIEW_NAME}.lnk" "$INSTDIR\${REVIEW}"
    Call RegisterRecordings

    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\wxpennant.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    ; The files, then the folders if that emptied them: what a user put
    ; there stays.
    Delete "$INSTDIR\uninstall.exe"
    !insertmacro PennantRemoveFiles
    Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT} README.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\${REVIEW_NAME}.lnk"
    Call un.UnregisterRecordings
    RMDir "$SMPROGRAMS\${PRODUCT}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
