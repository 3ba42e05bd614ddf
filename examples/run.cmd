@echo off
rem Runs each program on each example in a scratch folder holding a copy of
rem the example's input, shows the input, the output file and the exit
rem status, and compares them with what the example expects, as run.sh does:
rem   OUTPUT.expected  the bytes of the output file OUTPUT; when an example has
rem                    none, the run must leave no output file
rem   status.expected  the exit status
rem A report's addresses differ from build to build, so of the report only
rem its first line is checked: "Runtime error N at 0x" and eight hexadecimal
rem digits, N the status; a run that ends with status 0 must write nothing
rem to standard output.
rem
rem usage: run.cmd [EXAMPLES_FOLDER]   (default: the folder that holds run.cmd)
rem The programs: the ones that PARTCOUNT, SPREADCUT and TREEORDER name, if
rem set; otherwise NAME.exe in the bin folder beside this one (as the ZIP
rem lays them out), or else on the search path.
rem Exits 1 when a run differs from its example or a program is not found;
rem when none of the three is found, it says so.
setlocal
set "here=%~dp0"
set "examples=%~1"
if "%examples%"=="" set "examples=%here:~0,-1%"
set "scratch=%TEMP%\taskprograms-examples-%RANDOM%%RANDOM%"
mkdir "%scratch%"
if not exist "%scratch%\" exit /b 1
set failed=0
set missing=0
for %%p in (partcount spreadcut treeorder) do call :program %%p
rmdir /s /q "%scratch%"
if %missing%==3 (
  echo run.cmd: no programs found ^(unpack the ZIP whole, or set PARTCOUNT, SPREADCUT and TREEORDER^) 1>&2
  exit /b 1
)
if %failed% neq 0 (
  echo run.cmd: some runs differ from their examples 1>&2
  exit /b 1
)
echo run.cmd: every run as its example expects
exit /b 0

:program
set "name=%~1"
if "%name%"=="partcount" (set "output=t2.out" & set "binary=%PARTCOUNT%")
if "%name%"=="spreadcut" (set "output=epidemic.out" & set "binary=%SPREADCUT%")
if "%name%"=="treeorder" (set "output=nlr.out" & set "binary=%TREEORDER%")
if not defined binary if exist "%here%..\bin\%name%.exe" set "binary=%here%..\bin\%name%.exe"
if not defined binary for %%b in (%name%.exe) do set "binary=%%~$PATH:b"
if not defined binary (
  echo == %name%: not found ^(unpack the ZIP whole, or set the variable %name% to its path^)
  set failed=1
  set /a missing+=1
  exit /b 0
)
set ran=0
if exist "%examples%\%name%\" (
  pushd "%examples%\%name%"
  for /d %%c in (*) do call :example "%%~fc"
  popd
)
if %ran%==0 (
  echo == %name%: no example in %examples%\%name%
  set failed=1
)
exit /b 0

:example
set "case=%~1"
set "work=%scratch%\%name%-%~nx1"
mkdir "%work%"
copy /y "%case%\*.in" "%work%\" >nul
echo == %name%: %~nx1
set /a ran+=1
pushd "%case%"
for %%i in (*.in) do (
  echo -- %%i:
  type "%%i"
)
popd
pushd "%work%"
"%binary%" >"%scratch%\report"
set status=%errorlevel%
popd
if exist "%work%\%output%" (
  echo -- %output%:
  type "%work%\%output%"
) else (
  echo -- no %output%
)
for %%r in ("%scratch%\report") do set "report_size=%%~zr"
if not "%report_size%"=="0" (
  echo -- report on standard output:
  type "%scratch%\report"
)
echo -- exit status %status%

if exist "%case%\%output%.expected" (
  call :same_bytes "%case%\%output%.expected" "%work%\%output%"
) else if exist "%work%\%output%" (
  call :differs "%output% exists; the example expects none"
)
set "want=(no status.expected)"
if exist "%case%\status.expected" for /f "usebackq delims=" %%s in ("%case%\status.expected") do set "want=%%s"
if not "%status%"=="%want%" call :differs "exit status %status%, expected %want%"
if "%status%"=="0" (
  if not "%report_size%"=="0" call :differs "a normal run wrote to standard output"
) else (
  call :report_begins "%status%"
)
echo.
exit /b 0

:report_begins
rem The report's first line: "Runtime error N at 0x" and eight digits.
set "first="
for /f "usebackq delims=" %%l in ("%scratch%\report") do if not defined first set "first=%%l"
if not defined first goto report_differs
set "address=%first:*at 0x=%"
if not "Runtime error %~1 at 0x%address%"=="%first%" goto report_differs
if not "%address:~8%"=="" goto report_differs
if "%address:~7%"=="" goto report_differs
for /f "delims=0123456789ABCDEF" %%x in ("%address%") do goto report_differs
exit /b 0
:report_differs
call :differs "the report does not begin with ""Runtime error %~1 at 0x"""
exit /b 0

:same_bytes
rem Whether file %2 holds the bytes of file %1: fc /b compares them, and the
rem sizes and the lines are compared as well, for a cmd whose fc says
rem nothing (as under wine).
if not exist "%~2" goto bytes_differ
fc /b "%~1" "%~2" >nul 2>&1
if errorlevel 1 goto bytes_differ
if not "%~z1"=="%~z2" goto bytes_differ
set "lines1=" & set "lines2="
for /f "usebackq delims=" %%Q in ("%~1") do call set "lines1=%%lines1%%#%%Q"
for /f "usebackq delims=" %%Q in ("%~2") do call set "lines2=%%lines2%%#%%Q"
if not "%lines1%"=="%lines2%" goto bytes_differ
exit /b 0
:bytes_differ
call :differs "%output% is not %output%.expected"
exit /b 0

:differs
echo -- DIFFERS from the example: %~1
set failed=1
exit /b 0
