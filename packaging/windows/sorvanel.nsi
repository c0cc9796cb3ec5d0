; The Windows installer: Sorvanel.ocx for 64-bit hosts into Program Files, for 32-bit hosts
; into Program Files (x86), each registered with the regsvr32 of its own bitness; the host kit
; and the test container of both bitnesses as a component that is off unless chosen.
;
; build-installer.cmake stages the modules and writes installer.nsh (the version, the
; publisher, the staged folders, the kit's file tree, the signing command) into the folder
; it passes as SORVANEL_BUILD, then runs makensis on this script.

Unicode true
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!ifndef SORVANEL_BUILD
  !error "SORVANEL_BUILD is not defined: build with the installer target (build-installer.cmake)"
!endif
!include "${SORVANEL_BUILD}/installer.nsh"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"
!include "Sections.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sorvanel"

Name "Sorvanel ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Sorvanel"
BrandingText "Sorvanel ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Sorvanel"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Sorvanel ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"

; Signing: the uninstaller before it is packed, the installer once it is written. The command
; signs the file named by %1 in place; a failure fails the build.
!ifdef SIGN_COMMAND
  !uninstfinalize `${SIGN_COMMAND}` = 0
  !finalize `${SIGN_COMMAND}` = 0
!endif

Var Folder32     ; where the 32-bit modules go
Var OldFolder    ; the folder of an earlier installation, from its entry
Var OldVersion

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipFolderWhenUpgrading
!define MUI_DIRECTORYPAGE_TEXT_TOP "The 64-bit modules go into this folder. The 32-bit ones go into $PROGRAMFILES32\Sorvanel when this is $PROGRAMFILES64\Sorvanel, otherwise into its subfolder x86."
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The 32-bit folder follows from the 64-bit one, in the installer and in the uninstaller alike.
!macro Folder32Of OUT DIR
  ${If} ${DIR} == "$PROGRAMFILES64\Sorvanel"
    StrCpy ${OUT} "$PROGRAMFILES32\Sorvanel"
  ${Else}
    StrCpy ${OUT} "${DIR}\x86"
  ${EndIf}
!macroend

; The regsvr32 of a module's bitness: the 64-bit one in System32, which a 32-bit process sees
; only with file system redirection off, the 32-bit one in SysWOW64, silent. $0 is its exit code, or
; "error" when it did not start.
!macro RegSvr BITS ARGS FILE
  ClearErrors
  !if ${BITS} == 64
    ${DisableX64FSRedirection}
    ExecWait '"$WINDIR\System32\regsvr32.exe" ${ARGS} "${FILE}"' $0
    IfErrors 0 +2
      StrCpy $0 "error"
    ${EnableX64FSRedirection}
  !else
    ExecWait '"$WINDIR\SysWOW64\regsvr32.exe" ${ARGS} "${FILE}"' $0
    IfErrors 0 +2
      StrCpy $0 "error"
  !endif
!macroend

!macro Register BITS FILE
  DetailPrint "Registering ${FILE} (${BITS}-bit)"
  !insertmacro RegSvr ${BITS} "/s" "${FILE}"
  ${If} $0 != 0
    MessageBox MB_ICONSTOP|MB_OK "${FILE} could not be registered (regsvr32: $0)." /SD IDOK
    SetErrorLevel 2
    Abort "${FILE} could not be registered (regsvr32: $0)"
  ${EndIf}
!macroend

; Unregistering goes on past a failure, so that the rest is still removed.
!macro Unregister BITS FILE
  ${If} ${FileExists} "${FILE}"
    DetailPrint "Unregistering ${FILE} (${BITS}-bit)"
    !insertmacro RegSvr ${BITS} "/s /u" "${FILE}"
    ${If} $0 != 0
      DetailPrint "regsvr32 /u ${FILE}: $0"
    ${EndIf}
  ${EndIf}
!macroend

; Everything of one installation: the kit before the control, 32-bit before 64-bit; each module
; removes its own keys, the ones both share go with the last.
!macro UnregisterAll DIR DIR32
  !insertmacro Unregister 64 "${DIR}\SorvanelKit.dll"
  !insertmacro Unregister 32 "${DIR32}\SorvanelKit.dll"
  !insertmacro Unregister 32 "${DIR32}\Sorvanel.ocx"
  !insertmacro Unregister 64 "${DIR}\Sorvanel.ocx"
!macroend

; One bitness's files, those the kit writes next to itself (its record) included.
!macro RemoveFiles DIR
  Delete "${DIR}\Sorvanel.ocx"
  Delete "${DIR}\SorvanelKit.dll"
  Delete "${DIR}\SorvanelKit.parameters"
  Delete "${DIR}\SorvanelKit.log"
  Delete "${DIR}\SorvanelHost.exe"
  !insertmacro RemoveKitTree "${DIR}\SorvanelKit.files"
!macroend

; An earlier installation goes first, by its own uninstaller, which knows what it wrote. Run in
; place (_?=), it runs to its end before this goes on, but cannot remove itself. Without one that
; works, its modules are unregistered and its files overwritten.
Section "-Earlier installation"
  !insertmacro Folder32Of $Folder32 $INSTDIR
  ${If} $OldFolder != ""
    DetailPrint "Removing Sorvanel $OldVersion from $OldFolder"
    StrCpy $0 "none"
    ${If} ${FileExists} "$OldFolder\uninstall.exe"
      ExecWait '"$OldFolder\uninstall.exe" /S _?=$OldFolder' $0
    ${EndIf}
    ${If} $0 != 0
      DetailPrint "The earlier uninstaller did not run ($0): unregistering its modules"
      !insertmacro Folder32Of $1 $OldFolder
      !insertmacro UnregisterAll $OldFolder $1
      DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ${EndIf}
    Delete "$OldFolder\uninstall.exe"
    RMDir "$OldFolder"
  ${EndIf}

  ; The uninstaller and the entry come before the registration, so that an installation that
  ; stops there can still be removed.
  Call WriteUninstallerAndEntry
SectionEnd

Section "Sorvanel control" SecControl
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}/x64/Sorvanel.ocx"
  SetOutPath "$Folder32"
  File "${STAGE}/x86/Sorvanel.ocx"
  !insertmacro Register 64 "$INSTDIR\Sorvanel.ocx"
  !insertmacro Register 32 "$Folder32\Sorvanel.ocx"
SectionEnd

Section /o "Host kit and test container" SecKit
  SetOutPath "$INSTDIR"
  File "${STAGE}/x64/SorvanelKit.dll"
  File "${STAGE}/x64/SorvanelKit.parameters"
  File "${STAGE}/x64/SorvanelHost.exe"
  !insertmacro InstallKitTree "${STAGE}/x64/SorvanelKit.files" "$INSTDIR\SorvanelKit.files"
  SetOutPath "$Folder32"
  File "${STAGE}/x86/SorvanelKit.dll"
  File "${STAGE}/x86/SorvanelKit.parameters"
  File "${STAGE}/x86/SorvanelHost.exe"
  !insertmacro InstallKitTree "${STAGE}/x86/SorvanelKit.files" "$Folder32\SorvanelKit.files"
  !insertmacro Register 64 "$INSTDIR\SorvanelKit.dll"
  !insertmacro Register 32 "$Folder32\SorvanelKit.dll"
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecControl} "Sorvanel.ocx for 64-bit hosts and for 32-bit hosts, each registered for its own bitness."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecKit} "Stand-ins for the host's controls and services (SorvanelKit.dll) and the test container SorvanelHost.exe, to try the control without the host. They register under the host's own names: not for a machine with the host."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP|MB_OK "Sorvanel ${VERSION} installs a 64-bit and a 32-bit module and needs 64-bit Windows. On 32-bit Windows register the 32-bit Sorvanel.ocx with regsvr32." /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  SetRegView 64
  ReadRegStr $OldFolder HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $OldVersion HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ; An upgrade stays where the earlier installation is, unless /D= names another folder.
  ${If} $OldFolder != ""
  ${AndIf} $INSTDIR == "$PROGRAMFILES64\Sorvanel"
    StrCpy $INSTDIR $OldFolder
  ${EndIf}
  ; The kit: /KIT=1 or /KIT=0, else as the earlier installation had it.
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/KIT=" $R1
  ${IfNot} ${Errors}
    ${If} $R1 == "1"
      !insertmacro SelectSection ${SecKit}
    ${ElseIf} $R1 == "0"
      !insertmacro UnselectSection ${SecKit}
    ${Else}
      MessageBox MB_ICONSTOP|MB_OK "/KIT= takes 1 (install the host kit) or 0 (leave it out), not $R1." /SD IDOK
      SetErrorLevel 2
      Abort
    ${EndIf}
  ${ElseIf} $OldFolder != ""
  ${AndIf} ${FileExists} "$OldFolder\SorvanelKit.dll"
    !insertmacro SelectSection ${SecKit}
  ${EndIf}
FunctionEnd

Function SkipFolderWhenUpgrading
  ${If} $OldFolder != ""
    Abort
  ${EndIf}
FunctionEnd

Function WriteUninstallerAndEntry
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SectionGetSize ${SecControl} $2
  ${If} ${SectionIsSelected} ${SecKit}
    SectionGetSize ${SecKit} $3
    IntOp $2 $2 + $3
  ${EndIf}
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Sorvanel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $2
FunctionEnd

Function un.onInit
  ${IfNot} ${RunningX64}
    SetErrorLevel 2
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Section "Uninstall"
  !insertmacro Folder32Of $Folder32 $INSTDIR
  !insertmacro UnregisterAll $INSTDIR $Folder32
  !insertmacro RemoveFiles "$Folder32"
  !insertmacro RemoveFiles "$INSTDIR"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$Folder32"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
