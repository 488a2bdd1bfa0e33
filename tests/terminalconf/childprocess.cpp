#include "tests/terminalconf/childprocess.h"

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace childprocess {
bool g_InChild = false;
} // namespace childprocess

// LeakSanitizer's hook: a forked child ends through exit() while the
// parent's threads were not copied, so its leak check would only report
// what those threads held.
extern "C" int __lsan_is_turned_off()
{
    return childprocess::g_InChild ? 1 : 0;
}

ChildEnd runInChild(const std::function<void()>& body)
{
    int pipeEnds[2];
    ChildEnd end;
    if (pipe(pipeEnds) != 0)
        return end;
    pid_t child = fork();
    if (child == 0) {
        childprocess::g_InChild = true;
        close(pipeEnds[0]);
        dup2(pipeEnds[1], STDERR_FILENO);
        body();
        _exit(99);
    }
    close(pipeEnds[1]);
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        end.standardError.append(buffer, int(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    end.exited = WIFEXITED(status);
    end.exitCode = end.exited ? WEXITSTATUS(status) : -1;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}
