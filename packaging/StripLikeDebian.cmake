# Run by CPack on the staged files before it packs them. CPack strips the executable with a
# plain `strip`, which keeps the compiler's .comment and .note sections; Debian's own packages
# drop them (dh_strip), and lintian asks for the same.
file(GLOB_RECURSE executables "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
foreach(executable IN LISTS executables)
    execute_process(
        COMMAND ${CPACK_TARVEL_STRIP} --remove-section=.comment --remove-section=.note
                --strip-unneeded ${executable}
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
