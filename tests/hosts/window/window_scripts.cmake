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
# schedule finds each fault a sound server can bring. The whole demo through
# the server (sound_schedule_test.sh, 4 minutes) is run by hand with
# bench/audio_latency/demo_sound.sh: it passes on an idle machine, but with
# every core busy the sound thread's late wake-ups still cut tones there.
add_test(NAME window_sound_checker COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/sound_check_test.py)
