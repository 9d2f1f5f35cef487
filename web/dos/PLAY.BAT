@ECHO OFF
REM The visit: the list kept from earlier visits, then one game after another.
REM After each game the files of C: are copied into D:\C and the marker is
REM written beside it, before the batch waits for a key: keys typed ahead
REM cannot start the next KRTRUN before the copy is taken. D: is mounted only
REM for that moment, so no slot name can reach it. The page keeps the copy and
REM empties D:.
REM (A wait of the shell's own, such as a loop of IF EXIST, would stop the
REM engine: it lets the page run only while DOS runs a program.)
CLS
IF NOT EXIST KRT.SCO GOTO FLY
KRTTOP
ECHO.
ECHO Press a key to fly a sortie.
PAUSE >NUL
:FLY
CLS
KRTRUN PLAY
MOUNT D d >NUL
COPY C:\*.* D:\C\ >NUL
ECHO kept>D:\SESSION.END
MOUNT -u D >NUL
ECHO.
ECHO Press a key to fly again.
PAUSE >NUL
GOTO FLY
