#pragma once

#include "files/FileHandle.h"

#include <string>

// New files, and the names a save gives and takes away.
namespace tarvel::fileio {

// Creates a new, empty file named `prefix` followed by six characters chosen so that no entry
// has that name yet, and sets `name` to that name. `mode` is given as to a plain create, so the
// umask applies to it. Returns its handle, open for writing, or one that holds nothing.
FileHandle createUnique(const std::string& prefix, unsigned mode, std::string& name);

// Creates a new file in `folder` (an empty folder is the current one) that has no name: it
// vanishes with its last close unless linkAs gives it one, so a crash leaves nothing behind.
// `mode` is given as to a plain create, so the umask applies to it. Returns its handle, open
// for writing, or one that holds nothing where the file system cannot make such files (or the
// folder refuses).
FileHandle createUnnamed(const std::string& folder, unsigned mode);
// Gives the open file `handle` the new name `name`, which must not exist yet. Through
// /proc/self/fd, which any user may do with a file of their own; without /proc, through the
// handle itself, which older kernels allow only to a privileged process.
bool linkAs(int handle, const std::string& name);
// Gives the open file `handle` a new name made as createUnique makes one and sets `name` to it.
bool linkUnique(int handle, const std::string& prefix, std::string& name);

// Moves `from` over `to` in one step; `to`, if it existed, is gone.
bool replace(const std::string& from, const std::string& to);
void remove(const std::string& name);

}  // namespace tarvel::fileio
