# A build for another processor whose programs run under a user-mode
# emulator: each program as a command of the build host, for the examples'
# script.
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "' '" task_emulator_words)
task_host_commands(emulated "" "'${task_emulator_words}'")
