#pragma once

namespace tarvel {

class CommandLine;

// Writes the range the command line names (--offset, --size, --output, FILE) by the save's
// rules, with no window, and gives the exit status: 0 when written, 1 when the file does not
// open, the range lies outside it or the save fails (one line on standard error says why). While
// it runs, a terminal on standard error sees the share copied; an interrupt or a termination
// cancels the copy, which leaves the target as it was.
int runCopyCommand(const CommandLine& line);

}  // namespace tarvel
