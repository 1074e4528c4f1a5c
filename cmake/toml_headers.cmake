# toml++ is header-only: a build for another system reads settings files
# with Debian's copy, seen through a folder that holds nothing else of the
# host's headers.
set(tomlDir ${CMAKE_BINARY_DIR}/toml-include)
file(MAKE_DIRECTORY ${tomlDir})
file(CREATE_LINK /usr/include/toml++ ${tomlDir}/toml++ SYMBOLIC)
add_library(tomlplusplus::tomlplusplus INTERFACE IMPORTED)
target_include_directories(tomlplusplus::tomlplusplus INTERFACE ${tomlDir})
target_compile_definitions(tomlplusplus::tomlplusplus INTERFACE TOML_HEADER_ONLY=1)
