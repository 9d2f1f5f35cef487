# add_host_layer(<name> ROOT <dir> [FLAGS <options>...] [LINK <options>...]
#                [INCLUDE <dirs>...] SOURCES <files>...)
# One layer of the system (runtime, common, shell, viewer) as a static
# library for the host, from sources named relative to ROOT: the unit tests
# and the fuzz targets each build the layers with their own flags.
function(add_host_layer name)
    cmake_parse_arguments(L "" "ROOT" "FLAGS;LINK;INCLUDE;SOURCES" ${ARGN})
    set(sources ${L_SOURCES})
    list(TRANSFORM sources PREPEND ${L_ROOT}/)
    add_library(${name} STATIC ${sources})
    target_compile_options(${name} PRIVATE ${L_FLAGS})
    target_include_directories(${name} PRIVATE ${L_INCLUDE})
    target_link_options(${name} INTERFACE ${L_LINK})
endfunction()
