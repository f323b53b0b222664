#include "AsOrdinaryUser.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <string>
#include <vector>

extern char** environ;

namespace tarvel::test {

namespace {

// Set in the child's environment: the handle on which it reports that the test body started.
constexpr const char* ChildVariable = "TARVEL_TEST_AS_ORDINARY_USER";
constexpr const char* UserName = "nobody";

const passwd* ordinaryUser() {
    const passwd* user = ::getpwnam(UserName);
    return user != nullptr && user->pw_uid != 0 ? user : nullptr;
}

// Runs before main in every test program that links this file, so that in the child the fixture
// and everything else of the test already run as the ordinary user. Root is given up for good:
// supplementary groups first, then the group, then the user.
const bool DroppedAtStart = [] {
    if (std::getenv(ChildVariable) == nullptr || ::geteuid() != 0) {
        return false;
    }
    const passwd* user = ordinaryUser();
    if (user == nullptr || ::setgroups(0, nullptr) != 0 || ::setgid(user->pw_gid) != 0 ||
        ::setuid(user->pw_uid) != 0 || ::setuid(0) == 0) {
        std::fprintf(stderr, "could not become the user %s: %s\n", UserName, std::strerror(errno));
        std::_Exit(3);
    }
    // Changing the user makes the process undumpable, which hands its /proc entries to root; the
    // sanitizers' leak check needs them.
    ::prctl(PR_SET_DUMPABLE, 1);
    return true;
}();

std::string currentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// Reports to the parent that the body is about to run: without it a child that ran no test (a
// filter that matched nothing) would look like a pass.
bool reportStartToParent(const char* handleText) {
    const int handle = std::atoi(handleText);
    const char started = 'S';
    const bool ok = ::write(handle, &started, 1) == 1;
    ::close(handle);
    return ok;
}

// The temporary folder the tests use, when every user may make files in it (as in /tmp);
// otherwise /tmp, so that the child's folders are its own.
std::string temporaryFolderForEveryone() {
    const char* chosen = std::getenv("TMPDIR");
    struct stat st {};
    if (chosen != nullptr && ::stat(chosen, &st) == 0 && S_ISDIR(st.st_mode) &&
        (st.st_mode & S_IWOTH) != 0 && (st.st_mode & S_IXOTH) != 0) {
        return chosen;
    }
    return "/tmp";
}

void skipForWantOfAUser() {
    GTEST_SKIP() << "there is no user \"" << UserName
                 << "\" to run the case as, and as root the case cannot be seen";
}

void runInChild(const passwd& user) {
    const std::string name = currentTestName();
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    // Only the write end reaches the child.
    ::fcntl(report[0], F_SETFD, FD_CLOEXEC);

    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        // The parent writes the report files; the child, which may not, writes none.
        const std::string text = *variable;
        if (text.rfind("GTEST_OUTPUT=", 0) != 0 && text.rfind("XML_OUTPUT_FILE=", 0) != 0 &&
            text.rfind("TMPDIR=", 0) != 0) {
            environment.push_back(text);
        }
    }
    environment.push_back("TMPDIR=" + temporaryFolderForEveryone());
    environment.push_back(std::string(ChildVariable) + "=" + std::to_string(report[1]));
    std::vector<char*> envp;
    for (auto& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + name;
    std::vector<char*> argv{program.data(), filter.data(), nullptr};

    std::fflush(nullptr);
    pid_t child = -1;
    const int spawned =
        ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), envp.data());
    ::close(report[1]);
    if (spawned != 0) {
        ::close(report[0]);
        FAIL() << "could not start the child for " << name << ": " << std::strerror(spawned);
    }
    char started = 0;
    const bool bodyRan = ::read(report[0], &started, 1) == 1;
    ::close(report[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(bodyRan) << "the child as user " << user.pw_name << " never ran " << name;
    ASSERT_TRUE(WIFEXITED(status))
        << name << " as user " << user.pw_name << " ended by signal " << WTERMSIG(status);
    const int exitCode = WEXITSTATUS(status);
    EXPECT_EQ(exitCode, 0) << name << " failed as user " << user.pw_name << " (uid " << user.pw_uid
                           << "); its output is above";
}

}  // namespace

bool runAsOrdinaryUser() {
    if (const char* handle = std::getenv(ChildVariable)) {
        EXPECT_TRUE(DroppedAtStart) << "the child still runs as root";
        return DroppedAtStart && reportStartToParent(handle);
    }
    if (::geteuid() != 0) {
        return true;
    }
    const passwd* user = ordinaryUser();
    if (user == nullptr) {
        skipForWantOfAUser();
        return false;
    }
    runInChild(*user);
    return false;
}

}  // namespace tarvel::test
