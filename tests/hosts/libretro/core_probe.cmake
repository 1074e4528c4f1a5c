# core_probe: the tests' frontend as a program that prints what a core gives
# (built for Linux with the tests, and for Windows to run under wine).
add_executable(rr_core_probe ${CMAKE_CURRENT_LIST_DIR}/core_probe.cpp ${CMAKE_CURRENT_LIST_DIR}/frontend.cpp)
target_include_directories(rr_core_probe PRIVATE ${PROJECT_SOURCE_DIR} ${LIBRETRO_INCLUDE_DIR})
target_link_libraries(rr_core_probe PRIVATE ${CMAKE_DL_LIBS})
