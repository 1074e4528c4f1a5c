# The core's digest program, beside the core in every build that has one: the
# native tests run a cross build's under its emulator and compare the two.
add_executable(rr_core_digest ${CMAKE_CURRENT_LIST_DIR}/core_digest.cpp ${CMAKE_CURRENT_LIST_DIR}/frontend.cpp)
target_include_directories(rr_core_digest PRIVATE ${PROJECT_SOURCE_DIR} ${LIBRETRO_INCLUDE_DIR})
target_link_libraries(rr_core_digest PRIVATE ${CMAKE_DL_LIBS})
target_compile_definitions(rr_core_digest PRIVATE RR_LIBRETRO_CORE="$<TARGET_FILE:ramp_rider_libretro>"
                           RR_SCENARIO_DIR="${PROJECT_SOURCE_DIR}/tests/scenarios")
add_dependencies(rr_core_digest ramp_rider_libretro)
# The same place in every build, for the check that runs another build's.
set_target_properties(rr_core_digest PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/hosts/libretro)
