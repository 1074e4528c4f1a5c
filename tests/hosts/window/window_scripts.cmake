# The window played through the real program under Xvfb: record and replay, the demo, signals.
add_test(NAME window_record_replay
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/record_replay_test.sh $<TARGET_FILE:ramp-rider>)
set_tests_properties(window_record_replay PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)

# The demo in the window.
add_test(NAME window_demo COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/demo_window_test.sh $<TARGET_FILE:ramp-rider>)
set_tests_properties(window_demo PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)

# The signals that end a run, in the window.
add_test(NAME window_signals COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/window_signals_test.sh $<TARGET_FILE:ramp-rider>)
set_tests_properties(window_signals PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)

# Losing the display (the window killed by another client, the X server gone) is a hang-up.
add_test(NAME window_display_loss
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/display_loss_test.sh $<TARGET_FILE:ramp-rider>)
set_tests_properties(window_display_loss PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)

# The sound through a PulseAudio server of the test's own.
add_test(NAME window_sound_server
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/sound_server_test.sh $<TARGET_FILE:ramp-rider>)
set_tests_properties(window_sound_server PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)

# The checker of the sound at a PulseAudio server's sink against the game's
# schedule finds each fault a sound server can bring.
add_test(NAME window_sound_checker COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/sound_check_test.py)

# The sink checked tone by tone against the schedule over the first two rides,
# their ends and the silences after them, muted and paused mid-ride (80 s),
# alone (RUN_SERIAL). Label "sound": make test leaves it out, as on a machine
# busy with other work (load 8-20 on 8 cores) the game thread's stops and the
# server's underruns still cut tones and move them beyond the bound in some
# runs; `ctest --preset release -L sound` runs it. Not in a sanitizer build,
# whose unoptimised game thread is no measure of timing (window_sound_server
# plays the same paths there). The whole demo (4 minutes) is run by hand with
# bench/audio_latency/demo_sound.sh.
if(NOT RR_SANITIZE)
  add_test(NAME window_sound_schedule
    COMMAND ${CMAKE_COMMAND} -E env DEMO_S=76 bash ${CMAKE_CURRENT_SOURCE_DIR}/sound_schedule_test.sh $<TARGET_FILE:ramp-rider>)
  set_tests_properties(window_sound_schedule PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE LABELS sound)
endif()
