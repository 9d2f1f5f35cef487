# The fuzz targets: name, the host library it needs, and how long its run
# in script/test is (a fixed number of inputs and a bound on their length).
set(KRT_FUZZERS
    "format|runtime|30000|512"
    "line|runtime|30000|600"
    "cmdline|runtime|60000|600"
    "location|common|10000|400"
    "scores_shell|shell|30000|800"
    "scores_viewer|viewer|20000|800")
