# nbexport_add_layer(<name> [USES <layer>...] [LIBRARIES <target>...])
#
# Compiles the current folder as one layer of libnbexport. USES names the layers whose headers it may include
# (scripts/check-layers holds it to that); LIBRARIES are third-party and stay out of its headers.
function(nbexport_add_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "USES;LIBRARIES")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)

    add_library(nbexport_${name} OBJECT ${sources})
    set_target_properties(nbexport_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    # Otherwise position-independent code may not inline any function that the library exports.
    target_compile_options(nbexport_${name} PRIVATE -fno-semantic-interposition)
    target_include_directories(nbexport_${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(nbexport_${name} PRIVATE ${layer_LIBRARIES})
    target_link_libraries(nbexport PRIVATE nbexport_${name})
endfunction()
