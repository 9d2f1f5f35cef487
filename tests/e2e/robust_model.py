"""A model of one run of each program, written from how the programs are meant
to behave: what they print, what they leave in every file. The robustness
tests run the real programs (in DOSBox, or whole on the host with a file
service made to fail) and compare what they did with what the model says.

This module gathers the model's parts under one name for the tests that use
several of them; each part lives in a module of its own (model_*.py).
"""

from __future__ import annotations

from .model_arguments import build_tail, split_arguments
from .model_files import FileKeys, Media, Outcome
from .model_layout import (CFG_COUNTRY, CFG_LEVEL, CFG_MEDALS, CFG_NAME, CFG_NAME_LENGTH, CFG_SCORE, COUNTRY_FIELD,
                           ENTRY, ENTRY_LVL, ENTRY_MEDALS, ENTRY_SCORE, LEVEL_FIELD, LIST, NAME_FIELD, RECORD,
                           overwrite, pack_entry, score_of)
from .model_location import location
from .model_ranking import rank
from .model_rows import convert, country_name, cstr, level_name, row, row_text, shown_rows
from .model_screen import Screen
from .model_shell import after_prompt, read_line, shell
from .model_slot_names import PROGRAM_TYPES as REFUSED_TYPES, slot_refused
from .model_standin import command_words, game_record, standin_game
from .model_texts import (COUNTRIES, HEADER, KEEP_QUESTION, LAUNCH, LEVELS, MESSAGES, NEW_BEST, ROW_WIDTH,
                          SCORE_WRITE, SLOT_PROMPT, UNKNOWN, VIEWER_ERROR, crlf, shown)
from .model_viewer import viewer, viewer_title, with_title
