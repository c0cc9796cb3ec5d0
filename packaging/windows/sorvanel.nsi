; The Windows installer: Sorvanel.ocx for 64-bit hosts into Program Files, for 32-bit hosts
; into Program Files (x86), each a component of its own and registered with the regsvr32 of its
; bitness; the host kit and the test container as a component that is off unless chosen.
;
; build-installer.cmake stages the modules and writes installer.nsh (the version, the
; publisher, the links, the staged folders, the pictures, the kit's file tree, the components'
; sizes, the signing command) into the folder it passes as SORVANEL_BUILD, then runs makensis on
; this script.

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
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}, MIT License"

; Signing: the uninstaller before it is packed, the installer once it is written. The command
; signs the file named by %1 in place; a failure fails the build.
!ifdef SIGN_COMMAND
  !uninstfinalize `${SIGN_COMMAND}` = 0
  !finalize `${SIGN_COMMAND}` = 0
!endif

Var Folder32      ; where the 32-bit modules go
Var OldFolder     ; the folder of an earlier installation, from its entry
Var OldVersion
Var OldCreated    ; the outermost folder the earlier installation created above its own
Var Created       ; the same for this installation
Var FolderGiven   ; 1 when the command line names the folder
Var Refusal       ; why the command line is refused, empty when it is not

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC

!define MUI_WELCOMEPAGE_TEXT "This installs Sorvanel ${VERSION}, the screen cleaning control Sorvanel.ocx, for 64-bit and for 32-bit hosts.$\r$\n$\r$\nClose the hosts that have the control loaded before you go on.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Sorvanel is free software under the MIT License above. $_CLICK"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckComponents
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipFolderWhenUpgrading
!define MUI_DIRECTORYPAGE_TEXT_TOP "The 64-bit modules go into this folder. The 32-bit ones go into $PROGRAMFILES32\Sorvanel when this is $PROGRAMFILES64\Sorvanel, otherwise into its subfolder x86."
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_FINISHPAGE_NOAUTOCLOSE
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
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

; The folders above DIR up to CREATED, the outermost one an installation created, each removed
; when it is empty; nothing when CREATED is not above DIR.
!macro RemoveCreatedFolders DIR CREATED
  StrLen $R1 "${CREATED}"
  StrCpy $R2 "${DIR}" $R1
  StrCpy $R3 "${DIR}" 1 $R1
  ${If} "${CREATED}" != ""
  ${AndIf} $R2 == "${CREATED}"
  ${AndIf} $R3 == "\"
    ${GetParent} "${DIR}" $R2
    ${Do}
      RMDir $R2
      ${If} $R2 == "${CREATED}"
        ${Break}
      ${EndIf}
      ${GetParent} $R2 $R2
    ${LoopUntil} $R2 == ""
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
; place (_?=), it runs to its end before this goes on, but cannot remove itself, nor so its
; folder and the folders it created above it. Without one that works, its modules are
; unregistered and its files overwritten.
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
    !insertmacro RemoveCreatedFolders $OldFolder $OldCreated
  ${EndIf}

  ; The folders this installation creates above its own, for its uninstaller to remove again.
  StrCpy $Created ""
  ${GetParent} $INSTDIR $R0
  ${DoUntil} $R0 == ""
    ${If} ${FileExists} "$R0\*.*"
      ${Break}
    ${EndIf}
    StrCpy $Created $R0
    ${GetParent} $R0 $R0
  ${Loop}

  ; The uninstaller and the entry come before the registration, so that an installation that
  ; stops there can still be removed.
  Call WriteUninstallerAndEntry
SectionEnd

Section "Sorvanel.ocx for 64-bit hosts" SecControl64
  SetOutPath "$INSTDIR"
  File "${STAGE}/x64/Sorvanel.ocx"
  !insertmacro Register 64 "$INSTDIR\Sorvanel.ocx"
SectionEnd

!ifdef WITH_X86
Section "Sorvanel.ocx for 32-bit hosts" SecControl32
  SetOutPath "$Folder32"
  File "${STAGE}/x86/Sorvanel.ocx"
  !insertmacro Register 32 "$Folder32\Sorvanel.ocx"
SectionEnd
!endif

; The kit of each bitness whose control is installed.
!macro InstallKit ARCH BITS DIR
  SetOutPath "${DIR}"
  File "${STAGE}/${ARCH}/SorvanelKit.dll"
  File "${STAGE}/${ARCH}/SorvanelKit.parameters"
  File "${STAGE}/${ARCH}/SorvanelHost.exe"
  !insertmacro InstallKitTree "${STAGE}/${ARCH}/SorvanelKit.files" "${DIR}\SorvanelKit.files"
  !insertmacro Register ${BITS} "${DIR}\SorvanelKit.dll"
!macroend

Section /o "Host kit and test container" SecKit
  ${If} ${SectionIsSelected} ${SecControl64}
    !insertmacro InstallKit x64 64 "$INSTDIR"
  ${EndIf}
  !ifdef WITH_X86
    ${If} ${SectionIsSelected} ${SecControl32}
      !insertmacro InstallKit x86 32 "$Folder32"
    ${EndIf}
  !endif
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecControl64} "Sorvanel.ocx for 64-bit hosts, registered in the 64-bit view of the registry."
  !ifdef WITH_X86
    !insertmacro MUI_DESCRIPTION_TEXT ${SecControl32} "Sorvanel.ocx for 32-bit hosts (most operator-panel hosts), registered in the 32-bit view of the registry."
  !endif
  !insertmacro MUI_DESCRIPTION_TEXT ${SecKit} "Stand-ins for the host's controls and services (SorvanelKit.dll) and the test container SorvanelHost.exe, beside each control, to try it without the host. They register under the host's own names: not for a machine with the host."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; Says why the installer stops before it starts, in a message box or, when silent, on the
; standard error that the caller gave it, if any; the exit code is 2.
Function Refuse
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  MessageBox MB_ICONSTOP|MB_OK "$0" /SD IDOK
  System::Call 'kernel32::GetStdHandle(i -12) p .r1'
  ${If} $1 <> 0
  ${AndIf} $1 <> -1
    ; In UTF-8; the text goes through a register, as quotes in it would end the call's own.
    StrCpy $4 "setup: $0$\r$\n"
    System::Call 'kernel32::WideCharToMultiByte(i 65001, i 0, w r4, i -1, m .r2, i ${NSIS_MAX_STRLEN}, p 0, p 0) i .r3'
    ${If} $3 > 1
      IntOp $3 $3 - 1
      System::Call 'kernel32::WriteFile(p r1, m r2, i r3, *i .r3, p 0)'
    ${EndIf}
  ${EndIf}
  SetErrorLevel 2
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; A folder of the installation, in $0: a full path on a drive, not the drive itself, with no
; character that a file name cannot hold, and short enough that its deepest file stays within
; MAX_PATH. $0 becomes its full form (no ".." or "\\", no backslash at its end), $1 the reason
; it is refused or "".
Function CheckFolder
  Push $2
  Push $3
  Push $4
  Push $R1
  StrCpy $1 ""
  StrCpy $2 $0 1
  StrCpy $3 $0 2 1
  ; A drive letter, then ":\".
  StrCpy $4 0
  ${Do}
    StrCpy $R1 "ABCDEFGHIJKLMNOPQRSTUVWXYZ" 1 $4
    ${If} $R1 == ""
    ${OrIf} $R1 == $2
      ${Break}
    ${EndIf}
    IntOp $4 $4 + 1
  ${Loop}
  ${If} $R1 == ""
  ${OrIf} $3 != ":\"
    StrCpy $1 "$\"$0$\" is not a full path on a drive, such as D:\Panel\Sorvanel."
  ${Else}
    StrLen $3 $0
    StrCpy $4 2
    ${DoWhile} $4 < $3
      StrCpy $R1 $0 1 $4
      ${If} $R1 == ":"
      ${OrIf} $R1 == "*"
      ${OrIf} $R1 == "?"
      ${OrIf} $R1 == "$\""
      ${OrIf} $R1 == "<"
      ${OrIf} $R1 == ">"
      ${OrIf} $R1 == "|"
        StrCpy $1 "$\"$0$\" holds $\"$R1$\", which a folder's name cannot."
        ${Break}
      ${EndIf}
      IntOp $4 $4 + 1
    ${Loop}
  ${EndIf}
  ${If} $1 == ""
    System::Call 'kernel32::GetFullPathNameW(w r0, i ${NSIS_MAX_STRLEN}, w .r2, p 0) i .r3'
    ${If} $3 = 0
    ${OrIf} $3 >= ${NSIS_MAX_STRLEN}
      StrCpy $1 "$\"$0$\" is not a folder's path."
    ${Else}
      ${Do}
        StrCpy $R1 $2 1 -1
        ${If} $R1 != "\"
          ${Break}
        ${EndIf}
        StrCpy $2 $2 -1
      ${Loop}
      StrLen $3 $2
      ${If} $3 <= 2
        StrCpy $1 "$\"$0$\" is a drive, not a folder on it."
      ${ElseIf} $3 > ${FOLDER_MAX}
        StrCpy $1 "$\"$0$\" is longer than ${FOLDER_MAX} characters: the deepest file would be past the system's limit."
      ${Else}
        StrCpy $0 $2
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Pop $R1
  Pop $4
  Pop $3
  Pop $2
FunctionEnd

; Reads the options: /D=FOLDER, /KIT=, /X64=, /X86=. It reads the command line as the process was
; given it: NSIS takes /D= only unquoted and last, and leaves a "/D=FOLDER" quoted whole (as
; Wine, Python and PowerShell quote an argument with a space) unread, or takes a quoted value as
; no folder at all. Here an argument is read as Windows programs read theirs, quotes grouping
; and dropped; a /D= without any quote takes the rest of the line, spaces and all, as NSIS has it.
; $R6, $R7, $R8 are the values of /KIT=, /X64=, /X86=, or "" when not given; $Refusal says what
; is wrong.
Function ReadOptions
  StrCpy $Refusal ""
  StrCpy $FolderGiven 0
  StrCpy $R6 ""
  StrCpy $R7 ""
  StrCpy $R8 ""
  System::Call 'kernel32::GetCommandLineW() t .R0'
  StrLen $R1 $R0
  IntOp $R2 ${NSIS_MAX_STRLEN} - 1
  ${If} $R1 >= $R2
    StrCpy $Refusal "The command line is longer than $R2 characters."
    Return
  ${EndIf}
  ; Past the program's own name.
  StrCpy $R2 0
  StrCpy $R3 $R0 1
  ${If} $R3 == "$\""
    StrCpy $R2 1
    ${DoWhile} $R2 < $R1
      StrCpy $R3 $R0 1 $R2
      IntOp $R2 $R2 + 1
      ${If} $R3 == "$\""
        ${Break}
      ${EndIf}
    ${Loop}
  ${Else}
    ${DoWhile} $R2 < $R1
      StrCpy $R3 $R0 1 $R2
      ${If} $R3 == " "
        ${Break}
      ${EndIf}
      IntOp $R2 $R2 + 1
    ${Loop}
  ${EndIf}
  ${Do}
    ${DoWhile} $R2 < $R1
      StrCpy $R3 $R0 1 $R2
      ${If} $R3 != " "
      ${AndIf} $R3 != "$\t"
        ${Break}
      ${EndIf}
      IntOp $R2 $R2 + 1
    ${Loop}
    ${If} $R2 >= $R1
      ${Break}
    ${EndIf}
    ; One argument: $R4 its text, $R5 1 inside quotes, $R9 1 when it had a quote at all.
    StrCpy $R4 ""
    StrCpy $R5 0
    StrCpy $R9 0
    StrCpy $0 $R2
    ${DoWhile} $R2 < $R1
      StrCpy $R3 $R0 1 $R2
      ${If} $R3 == "$\""
        IntOp $R5 1 - $R5
        StrCpy $R9 1
      ${Else}
        ${If} $R5 = 0
          ${If} $R3 == " "
          ${OrIf} $R3 == "$\t"
            ${Break}
          ${EndIf}
        ${EndIf}
        StrCpy $R4 "$R4$R3"
      ${EndIf}
      IntOp $R2 $R2 + 1
    ${Loop}
    StrCpy $R3 $R4 3
    ${If} $R3 == "/D="
      ${If} $FolderGiven = 1
        StrCpy $Refusal "/D= names the folder twice."
        Return
      ${EndIf}
      ${If} $R9 = 0
        IntOp $0 $0 + 3
        StrCpy $0 $R0 "" $0
        ; The rest of the line, without the spaces at its end.
        ${Do}
          StrCpy $R3 $0 1 -1
          ${If} $R3 != " "
          ${AndIf} $R3 != "$\t"
            ${Break}
          ${EndIf}
          StrCpy $0 $0 -1
        ${Loop}
        StrCpy $R2 $R1
      ${Else}
        StrCpy $0 $R4 "" 3
      ${EndIf}
      Call CheckFolder
      ${If} $1 != ""
        StrCpy $Refusal "/D=: $1"
        Return
      ${EndIf}
      StrCpy $INSTDIR $0
      StrCpy $FolderGiven 1
    ${Else}
      StrCpy $R3 $R4 5
      ${If} $R3 == "/KIT="
        StrCpy $R6 $R4 "" 5
      ${ElseIf} $R3 == "/X64="
        StrCpy $R7 $R4 "" 5
      ${ElseIf} $R3 == "/X86="
        StrCpy $R8 $R4 "" 5
      ${EndIf}
    ${EndIf}
  ${Loop}
  ; Each of the three takes 1 (install it) or 0 (leave it out).
  ${If} $R6 != ""
  ${AndIf} $R6 != "1"
  ${AndIf} $R6 != "0"
    StrCpy $Refusal "/KIT= takes 1 (install the host kit) or 0 (leave it out), not $R6."
  ${ElseIf} $R7 != ""
  ${AndIf} $R7 != "1"
  ${AndIf} $R7 != "0"
    StrCpy $Refusal "/X64= takes 1 (install the control for 64-bit hosts) or 0 (leave it out), not $R7."
  ${ElseIf} $R8 != ""
  ${AndIf} $R8 != "1"
  ${AndIf} $R8 != "0"
    StrCpy $Refusal "/X86= takes 1 (install the control for 32-bit hosts) or 0 (leave it out), not $R8."
  ${EndIf}
FunctionEnd

; Chooses a component: VALUE 1 or 0 from the command line, else as the earlier installation had
; it (BEFORE 1 or 0), else its default.
!macro Choose SECTION VALUE BEFORE
  ${If} ${VALUE} == "1"
    !insertmacro SelectSection ${SECTION}
  ${ElseIf} ${VALUE} == "0"
    !insertmacro UnselectSection ${SECTION}
  ${ElseIf} ${BEFORE} == "1"
    !insertmacro SelectSection ${SECTION}
  ${ElseIf} ${BEFORE} == "0"
    !insertmacro UnselectSection ${SECTION}
  ${EndIf}
!macroend

Function .onInit
  ${IfNot} ${RunningX64}
    Push "Sorvanel ${VERSION} installs a 64-bit and a 32-bit module and needs 64-bit Windows. On 32-bit Windows register the 32-bit Sorvanel.ocx with regsvr32."
    Call Refuse
    Abort
  ${EndIf}
  SetRegView 64
  Call ReadOptions
  ${If} $Refusal != ""
    Push $Refusal
    Call Refuse
    Abort
  ${EndIf}
  ; The same control installed from the MSI package: two installations of one class would take
  ; each other's registration with them.
  System::Call 'msi::MsiEnumRelatedProductsW(w "${UPGRADE_CODE}", i 0, i 0, w .r1) i .r0'
  ${If} $0 == "0"
    Push "Sorvanel is installed from its MSI package (product $1). Remove it first: msiexec /x $1"
    Call Refuse
    Abort
  ${EndIf}
  ReadRegStr $OldFolder HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $OldVersion HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ReadRegStr $OldCreated HKLM "${UNINSTALL_KEY}" "CreatedFolder"
  ; An upgrade stays where the earlier installation is, unless /D= names another folder, and
  ; installs what it had, unless the options say otherwise.
  StrCpy $1 ""
  StrCpy $2 ""
  StrCpy $3 ""
  ${If} $OldFolder != ""
    ${If} $FolderGiven = 0
      StrCpy $INSTDIR $OldFolder
    ${EndIf}
    !insertmacro Folder32Of $0 $OldFolder
    StrCpy $1 0
    StrCpy $2 0
    StrCpy $3 0
    ${If} ${FileExists} "$OldFolder\Sorvanel.ocx"
      StrCpy $1 1
    ${EndIf}
    ${If} ${FileExists} "$0\Sorvanel.ocx"
      StrCpy $2 1
    ${EndIf}
    ${If} ${FileExists} "$OldFolder\SorvanelKit.dll"
    ${OrIf} ${FileExists} "$0\SorvanelKit.dll"
      StrCpy $3 1
    ${EndIf}
    ; An installation without either control is no choice to keep.
    ${If} $1$2 == "00"
      StrCpy $1 ""
      StrCpy $2 ""
    ${EndIf}
  ${EndIf}
  !insertmacro Choose ${SecControl64} $R7 $1
  !ifdef WITH_X86
    !insertmacro Choose ${SecControl32} $R8 $2
  !else
    ${If} $R8 == "1"
      Push "This installer has no control for 32-bit hosts: /X86=1 cannot be."
      Call Refuse
      Abort
    ${EndIf}
  !endif
  !insertmacro Choose ${SecKit} $R6 $3
  Call ControlsChosen
  Pop $0
  ${If} $0 = 0
    Push "/X64=0 and /X86=0 leave nothing to install."
    Call Refuse
    Abort
  ${EndIf}
FunctionEnd

; Pushes 1 when at least one control is chosen, else 0.
Function ControlsChosen
  ${If} ${SectionIsSelected} ${SecControl64}
    Push 1
    Return
  ${EndIf}
  !ifdef WITH_X86
    ${If} ${SectionIsSelected} ${SecControl32}
      Push 1
      Return
    ${EndIf}
  !endif
  Push 0
FunctionEnd

Function CheckComponents
  Call ControlsChosen
  Pop $0
  ${If} $0 = 0
    MessageBox MB_ICONEXCLAMATION|MB_OK "Choose the control for 64-bit hosts, for 32-bit hosts or both."
    Abort
  ${EndIf}
FunctionEnd

; The folder page lets a folder through only as /D= would.
Function .onVerifyInstDir
  Push $0
  Push $1
  StrCpy $0 $INSTDIR
  Call CheckFolder
  ${If} $1 != ""
    Pop $1
    Pop $0
    Abort
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

Function SkipFolderWhenUpgrading
  ${If} $OldFolder != ""
    Abort
  ${EndIf}
FunctionEnd

Function WriteUninstallerAndEntry
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; What the chosen components and the uninstaller take, each file in whole KiB.
  StrCpy $2 0
  ${If} ${SectionIsSelected} ${SecControl64}
    IntOp $2 $2 + ${CONTROL_KIB_x64}
    ${If} ${SectionIsSelected} ${SecKit}
      IntOp $2 $2 + ${KIT_KIB_x64}
    ${EndIf}
  ${EndIf}
  !ifdef WITH_X86
    ${If} ${SectionIsSelected} ${SecControl32}
      IntOp $2 $2 + ${CONTROL_KIB_x86}
      ${If} ${SectionIsSelected} ${SecKit}
        IntOp $2 $2 + ${KIT_KIB_x86}
      ${EndIf}
    ${EndIf}
  !endif
  FileOpen $3 "$INSTDIR\uninstall.exe" r
  FileSeek $3 0 END $4
  FileClose $3
  IntOp $4 $4 + 1023
  IntOp $4 $4 / 1024
  IntOp $2 $2 + $4
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Sorvanel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\uninstall.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "${HELP_URL}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ${If} $Created != ""
    WriteRegStr HKLM "${UNINSTALL_KEY}" "CreatedFolder" "$Created"
  ${EndIf}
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
  ReadRegStr $Created HKLM "${UNINSTALL_KEY}" "CreatedFolder"
  !insertmacro Folder32Of $Folder32 $INSTDIR
  !insertmacro UnregisterAll $INSTDIR $Folder32
  !insertmacro RemoveFiles "$Folder32"
  !insertmacro RemoveFiles "$INSTDIR"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$Folder32"
  RMDir "$INSTDIR"
  !insertmacro RemoveCreatedFolders $INSTDIR $Created
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
