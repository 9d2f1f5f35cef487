@ECHO OFF
REM The visit: the list kept from earlier visits, then one game after another.
REM After each game the marker tells the page to keep the files on C:, while
REM the batch waits for a key; the page deletes the marker once they are
REM stored. (A wait of the shell's own, such as a loop of IF EXIST, would
REM stop the engine: it lets the page run only while DOS runs a program.)
CLS
IF NOT EXIST KRT.SCO GOTO FLY
KRTTOP
ECHO.
ECHO Press a key to fly a sortie.
PAUSE >NUL
:FLY
CLS
KRTRUN PLAY
ECHO kept>C:\SESSION.END
ECHO.
ECHO Press a key to fly again.
PAUSE >NUL
GOTO FLY
