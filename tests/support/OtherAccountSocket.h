#pragma once
// An abstract socket bound by a process of another account (nobody), as
// anyone on the machine may bind any name first. Only root can make one.
#include <QByteArray>
#include <cstddef>
#include <cstring>
#include <csignal>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

class OtherAccountSocket {
public:
    static constexpr uid_t kNobody = 65534;

    static bool canBeMade() { return ::geteuid() == 0; }

    // listening: the holder also listens, so a connection tells its account.
    OtherAccountSocket(const QByteArray& name, bool listening)
    {
        int ready[2] = { -1, -1 };
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only system calls between fork and exit: the parent has threads.
            ::close(ready[0]);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
            const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
            const int holder = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const bool bound = ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0
                && ::setresuid(kNobody, kNobody, kNobody) == 0 && holder >= 0
                && ::bind(holder, reinterpret_cast<const sockaddr*>(&address), length) == 0 && (!listening || ::listen(holder, 4) == 0);
            const char answer = bound ? '1' : '0';
            [[maybe_unused]] const ssize_t written = ::write(ready[1], &answer, 1);
            while (bound)
                ::pause();
            ::_exit(1);
        }
        ::close(ready[1]);
        pollfd wait { ready[0], POLLIN, 0 };
        char answer = '0';
        m_bound = m_pid > 0 && ::poll(&wait, 1, 10000) == 1 && ::read(ready[0], &answer, 1) == 1 && answer == '1';
        ::close(ready[0]);
    }
    ~OtherAccountSocket()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    OtherAccountSocket(const OtherAccountSocket&) = delete;
    OtherAccountSocket& operator=(const OtherAccountSocket&) = delete;

    bool isBound() const { return m_bound; }

private:
    pid_t m_pid = -1;
    bool m_bound = false;
};
