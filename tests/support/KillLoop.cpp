/*
 * Forks a child that does the work and writes each finished number into a pipe, while the parent
 * waits for the first one, sleeps for a random time and kills the child. The numbers are read only
 * after the kill, since the pipe keeps them when the child is gone.
 */
#include "support/KillLoop.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace Testing
{

int KillAtRandom(const std::function<void(const std::function<void(int)>& acknowledge)>& work, std::mt19937& random)
{
    int acks[2];
    if (::pipe(acks) != 0)
        return -1;
    pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0)
    {
        ::close(acks[0]);
        work([fd = acks[1]](int n) {
            if (::write(fd, &n, sizeof n) != sizeof n)
                ::_exit(3);
        });
        ::_exit(2);
    }
    ::close(acks[1]);
    // Wait for the first acknowledgement, so the kill falls in the middle of the work, then a little more.
    pollfd ready{acks[0], POLLIN, 0};
    ::poll(&ready, 1, 10000);
    // Up to 20 ms, drawn from the caller's generator, so the same seed draws the same waits.
    std::uniform_int_distribution<int> micros(0, 20000);
    std::this_thread::sleep_for(std::chrono::microseconds(micros(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    int last = 0, n = 0;
    // Both write ends are closed by now, so read returns 0 after the last number and does not
    // block.
    while (::read(acks[0], &n, sizeof n) == sizeof n)
        last = n;
    ::close(acks[0]);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? last : -1;
}

} // namespace Testing
