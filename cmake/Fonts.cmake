# Gives the build its fonts: every file the font manifest (assets/Resources/Fonts/fonts.json) names and the
# assets folder does not hold itself is linked from the installed Debian font packages into <build>/fonts, so
# the game opens its fonts by path and never asks the system for fonts at run time.
set(OSKELLE_SYSTEM_FONTS_DIR "/usr/share/fonts" CACHE PATH "Where the installed font packages put their files")
set(OSKELLE_FONTS_DIR "${CMAKE_BINARY_DIR}/fonts")
set(_font_assets "${OSKELLE_ASSETS_DIR}/Resources/Fonts")
set(_font_manifest "${_font_assets}/fonts.json")

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_font_manifest}")
file(READ "${_font_manifest}" _font_json)
string(JSON _font_count LENGTH "${_font_json}" fonts)
file(GLOB_RECURSE _system_fonts LIST_DIRECTORIES false
     "${OSKELLE_SYSTEM_FONTS_DIR}/*.ttf" "${OSKELLE_SYSTEM_FONTS_DIR}/*.ttc" "${OSKELLE_SYSTEM_FONTS_DIR}/*.otf")
file(MAKE_DIRECTORY "${OSKELLE_FONTS_DIR}")

math(EXPR _font_last "${_font_count} - 1")
foreach(_i RANGE ${_font_last})
    string(JSON _file GET "${_font_json}" fonts ${_i} file)
    string(JSON _package ERROR_VARIABLE _no_package GET "${_font_json}" fonts ${_i} package)
    if(EXISTS "${_font_assets}/${_file}")
        continue()
    endif()
    set(_source "")
    foreach(_candidate ${_system_fonts})
        get_filename_component(_name "${_candidate}" NAME)
        if(_name STREQUAL _file)
            set(_source "${_candidate}")
            break()
        endif()
    endforeach()
    if(_source)
        file(CREATE_LINK "${_source}" "${OSKELLE_FONTS_DIR}/${_file}" SYMBOLIC COPY_ON_ERROR)
    else()
        message(WARNING "Font file ${_file} (package ${_package}) is not installed; run scripts/install-deps.sh")
    endif()
endforeach()

# The manifest goes beside the files it names: a run whose assets folder has no font manifest of its own (a
# partial assets folder, as the tests use) reads the build's.
file(CREATE_LINK "${_font_manifest}" "${OSKELLE_FONTS_DIR}/fonts.json" SYMBOLIC COPY_ON_ERROR)

target_compile_definitions(oskelle_engine PRIVATE OSKELLE_FONTS_DIR="${OSKELLE_FONTS_DIR}")
