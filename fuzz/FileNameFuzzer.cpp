// The file-name field's rules with any text: the first word of a command line, reading the name
// from the field, assigning a name from code (as the settings restore does), the browse dialog's
// start and choice. The input is one name, all of it. The fuzzer works in a folder of awkward
// names (blanks, quotes, control characters, a leading dash, links, a FIFO) so that some inputs
// name existing entries.
#include "engine/FileNameFieldModel.h"
#include "files/FileInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using tarvel::FileNameFieldModel;

[[noreturn]] void fail(const char* what, const std::string& name) {
    std::fprintf(stderr, "invariant broken: %s (name \"%s\", %zu bytes)\n", what, name.c_str(),
                 name.size());
    std::abort();
}

void check(bool ok, const char* what, const std::string& name) {
    if (!ok) {
        fail(what, name);
    }
}

void touch(const char* name) {
    const int fd = ::open(name, O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    }
}

// A name that an assignment must give back unchanged: read as a whole when it names a file, or
// split only at blanks that the assignment's quotes protect. A double quote in the name cannot
// survive quoting, and no file name holds a zero byte.
bool mustReadBack(const std::string& name) {
    if (name.find('"') != std::string::npos || name.find('\0') != std::string::npos) {
        return false;
    }
    return tarvel::fileio::isRegularFile(name) ||
           std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 32; });
}

void checkAssignment(const std::string& name) {
    FileNameFieldModel field("SourceFileName");
    int changes = 0;
    field.setOnChange([&] { ++changes; });
    try {
        field.setFileName(name);
    } catch (const tarvel::InvalidFileName&) {
        check(field.text() == "SourceFileName" && changes == 0,
              "a refused assignment leaves the text and runs nothing", name);
        return;
    }
    check(field.text() == tarvel::quoteIfBlank(name), "the text becomes the (quoted) name", name);
    check(changes == (field.text() != "SourceFileName" ? 1 : 0),
          "the handler runs once exactly when the text changes", name);
    check(!mustReadBack(name) || field.fileName() == name, "the assigned name reads back", name);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/tarvel-fuzz-names-XXXXXX";
    if (::mkdtemp(folder) == nullptr || ::chdir(folder) != 0) {
        std::perror("cannot make the fuzzer's folder");
        std::exit(1);
    }
    for (const char* name : {"a", "a b", " lead", "trail ", "tab\tname", "new\nline", "-dash", "--",
                             "\xc3\xbc.txt", "\xfe\xff", "q'uote", "x\"y", "[br]", "a|b"}) {
        touch(name);
    }
    ::mkdir("dir", 0700);
    ::mkdir("dir with blank", 0700);
    touch("dir/f");
    touch("dir with blank/f g");
    ::symlink("a", "link");
    ::symlink("missing", "dangling");
    ::mkfifo("fifo", 0600);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);

    const std::string word = tarvel::firstCommandLineWord(name);
    check(word.size() <= name.size(), "a word is never longer than its text", name);
    check(word.find('"') == std::string::npos, "quotes are not part of a word", name);
    check(word.find('\0') == std::string::npos, "a word ends at a zero byte", name);

    const std::string folder = tarvel::folderPart(name);
    check(folder.empty() || (name.compare(0, folder.size(), folder) == 0 && folder.back() == '/'),
          "the folder part is the name up to a slash", name);

    checkAssignment(name);

    // Typing the name and browsing from it read the same rule; they must not fail on any text.
    FileNameFieldModel typed("SourceFileName");
    typed.userEdit(name);
    const std::string read = typed.fileName();
    check(read == name || read == word, "the name read is the text or its first word", name);
    typed.browseStart();
    typed.choose(name);
    check(typed.text() == tarvel::quoteIfBlank(name), "a chosen file stands (quoted) in the text",
          name);
    typed.browseStart();
    return 0;
}
