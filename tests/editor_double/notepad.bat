@echo off
rem Stands in for the user at Notepad in the end-to-end tests: records the
rem call, copies the exchange file out and saves a prepared text into it;
rem "paste_later" is saved only after returning, as an editor that does not
rem wait for the user does, and after hexnote has looked for a window that
rem shows the file (some seconds); "hold" keeps it open, on the exchange file it
rem names, on any ("*") or on the call it numbers ("#2"), until the test
rem removes it. Each call's copy is also kept as "seen.N".
if "%~1"==":late" goto late
>>"%HEXNOTE_EDITOR_STATE%\calls" echo %*
set call=0
for /f "usebackq delims=" %%l in ("%HEXNOTE_EDITOR_STATE%\calls") do set /a call+=1 >nul
if exist %1 copy /b %1 "%HEXNOTE_EDITOR_STATE%\seen" >nul
if exist %1 copy /b %1 "%HEXNOTE_EDITOR_STATE%\seen.%call%" >nul
if exist "%HEXNOTE_EDITOR_STATE%\paste" copy /b "%HEXNOTE_EDITOR_STATE%\paste" %1 >nul
if exist "%HEXNOTE_EDITOR_STATE%\paste_later" start "" /b cmd /c %~f0 :late %1
if not exist "%HEXNOTE_EDITOR_STATE%\hold" goto :eof
set /p held=<"%HEXNOTE_EDITOR_STATE%\hold"
if not "%held%"=="*" if not "%held%"=="%~1" if not "%held%"=="#%call%" goto :eof
>"%HEXNOTE_EDITOR_STATE%\holding" echo holding
:hold
if not exist "%HEXNOTE_EDITOR_STATE%\hold" goto :eof
ping -n 1 127.0.0.1 >nul
goto hold
:late
ping -n 5 127.0.0.1 >nul
copy /b "%HEXNOTE_EDITOR_STATE%\paste_later" %2 >nul
>"%HEXNOTE_EDITOR_STATE%\pasted_later" echo done
