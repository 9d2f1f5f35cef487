"""The programs' own texts: countries, levels, the list's header, prompts
and messages, and how standard output and the messages show them."""

from __future__ import annotations

import re

COUNTRIES = ["Libya", "Vietnam", "East Germany"]
LEVELS = ["Very Easy", "Easy", "Medium", "Hard", "Very Hard"]
UNKNOWN = "Unknown"
HEADER = "    Name                           Country       Level       Score"
ROW_WIDTH = 67
NEW_BEST = "New Top Score!!"
SLOT_PROMPT = "Enter save filename (your name): "
KEEP_QUESTION = "Save this game (y/n): "

MESSAGES = {
    1: "Error opening/creating file KRT.CFG\n",
    3: "Error opening/creating file KRT.SCO scores file.\n",
    4: "Error opening/creating {} save file.\n",
    5: "Error reading/writing {} save file.\n",
}
LAUNCH = {2: "Error finding KRT.EXE\n", 8: "Not enough memory to run KRT.EXE\n"}
SCORE_WRITE = "Error writing file KRT.SCO scores file.\n"
VIEWER_ERROR = "Error opening scores file KRT.SCO\n"

# The viewer's title: its words are the program's own, one line naming the list.
TITLE = re.compile(r"\r\n\t\t([^\r\n]*Top Ten[^\r\n]*)\r\n\r\n")

def crlf(text: str) -> str:
    return text.replace("\n", "\r\n")

def shown(typed: str) -> str:
    """A slot name as the messages show it: a control character as '?'."""
    return "".join("?" if ord(c) < 32 else c for c in typed)
