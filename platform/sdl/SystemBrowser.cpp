/*
 * Checks the URL, arranges once for child processes to be reaped, then spawns the opener without
 * waiting for it.
 */
#include "platform/sdl/SystemBrowser.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::sdl {

bool SystemBrowser::open(const std::string& url) {
    if (!isWebUrl(url)) return false;
    // Reap children automatically so opened browsers leave no zombies.
    static bool ignoring = [] {
        struct sigaction sa {};
        sa.sa_handler = SIG_DFL;
        sa.sa_flags = SA_NOCLDWAIT;
        sigaction(SIGCHLD, &sa, nullptr);
        return true;
    }();
    (void)ignoring;
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Zero says that the child was started; whether a page opened is not known here.
    return posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0;
}

}  // namespace platform::sdl
