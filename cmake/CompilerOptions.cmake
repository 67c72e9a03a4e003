set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

add_compile_options(-Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wimplicit-fallthrough)
if(NBEXPORT_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 reports overlapping copies inside std::string's own operators at -O3 (GCC bug 105329).
    add_compile_options(-Wno-restrict)
endif()

# A fused multiply-add rounds differently: exported coordinates must not depend on the processor.
add_compile_options(-ffp-contract=off)

if(NBEXPORT_SANITIZERS)
    add_compile_options(-fsanitize=${NBEXPORT_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${NBEXPORT_SANITIZERS})
endif()
