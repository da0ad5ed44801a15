#include "engine/world/QuitSignals.h"

#include <signal.h>

#include <csignal>

namespace Engine
{

namespace
{
volatile std::sig_atomic_t received = 0;
struct sigaction previousTerm, previousInt;

void OnSignal(int signal) { received = signal; }
} // namespace

QuitSignals::QuitSignals()
{
    received = 0;
    struct sigaction quit{};
    quit.sa_handler = OnSignal;
    sigemptyset(&quit.sa_mask);
    // The handler is used once: the next signal finds the default action again.
    quit.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGTERM, &quit, &previousTerm);
    sigaction(SIGINT, &quit, &previousInt);
}

QuitSignals::~QuitSignals()
{
    sigaction(SIGTERM, &previousTerm, nullptr);
    sigaction(SIGINT, &previousInt, nullptr);
    received = 0;
}

int QuitSignals::Received() { return received; }

} // namespace Engine
