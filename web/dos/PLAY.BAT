@ECHO OFF
REM The visit: the list kept from earlier visits, then one game after another.
REM After each game the marker asks the page to keep the files on C:; the
REM page deletes it once they are stored, and the batch goes on.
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
:WAIT
IF EXIST C:\SESSION.END GOTO WAIT
ECHO.
ECHO Press a key to fly again.
PAUSE >NUL
GOTO FLY
