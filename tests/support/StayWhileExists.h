#pragma once
// For the helper programs the launch tests start: keeps running, idle, until
// a file is removed (at most 30 s). It waits as an idle program does, for an
// event with no timeout: a timed sleep or wait would tell that the program
// is still starting. The 30 s are an event too, of a timer.
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>

inline void stayWhileExists(const std::string& path)
{
    const int watch = inotify_init1(IN_CLOEXEC);
    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    const itimerspec deadline { {}, { 30, 0 } };
    if (watch >= 0 && timer >= 0 && timerfd_settime(timer, 0, &deadline, nullptr) == 0
        && inotify_add_watch(watch, path.c_str(), IN_ATTRIB | IN_DELETE_SELF) >= 0) {
        pollfd events[] { { watch, POLLIN, 0 }, { timer, POLLIN, 0 } };
        char buffer[4096];
        while (access(path.c_str(), F_OK) == 0) {
            if (poll(events, 2, -1) < 0 || events[1].revents != 0)
                break;
            if (events[0].revents != 0 && read(watch, buffer, sizeof buffer) < 0)
                break;
        }
    }
    if (timer >= 0)
        close(timer);
    if (watch >= 0)
        close(watch);
}
