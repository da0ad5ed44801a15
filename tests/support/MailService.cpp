/*
 * Starts the service program as a child process, learns its address from the first line it prints
 * into a pipe, and then talks to it over loopback TCP. The constructor fills in process id,
 * address and port in that order, and a failure on the way fails the test and leaves the rest at
 * their defaults. Get and the destructor both connect to the port found there.
 */
#include "support/MailService.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

// POSIX leaves this declaration to the program; it is passed on so that the service inherits the
// test's environment.
extern char** environ;

namespace Testing
{

MailService::MailService(const std::filesystem::path& mails)
{
    int out[2];
    if (pipe(out) != 0)
    {
        ADD_FAILURE() << "no pipe for the mail service";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string program = OSKELLE_MAIL_SERVICE, file = mails.string();
    // Port 0 leaves the choice of a free port to the service, so the real one has to be read from
    // its output. The list must end with a null pointer.
    const char* argv[] = {program.c_str(), "--mails", file.c_str(), "--port", "0", nullptr};
    pid_t pid = -1;
    // posix_spawn returns the error number itself, which is why strerror gets this value and not
    // errno.
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end closed, the reading below ends if the child exits
    // without printing a line.
    close(out[1]);
    if (spawned != 0)
    {
        close(out[0]);
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(spawned);
        return;
    }
    _pid = pid;
    // The first line it prints: "listening on http://127.0.0.1:<port>".
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(out[0]);
    const std::string prefix = "listening on ";
    if (line.rfind(prefix, 0) != 0)
    {
        ADD_FAILURE() << "the mail service said \"" << line << "\"";
        return;
    }
    _address = line.substr(prefix.size());
    _port = std::atoi(_address.substr(_address.rfind(':') + 1).c_str());
}

MailService::~MailService()
{
    if (_pid > 0)
    {
        kill(_pid, SIGTERM);
        // It ends at its next accept; a connection wakes it if it sleeps there.
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(_port));
        connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        close(fd);
        int status = 0;
        // Waits until the process has ended, so it does not stay behind as a zombie.
        waitpid(_pid, &status, 0);
    }
}

std::string MailService::Get(const std::string& path) const
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(_port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
    {
        close(fd);
        return {};
    }
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    (void)!write(fd, request.data(), request.size());
    std::string answer;
    char buffer[4096];
    ssize_t n;
    // Reads until the service closes the connection; one read may bring only part of the answer.
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        answer.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    const std::size_t body = answer.find("\r\n\r\n");
    // Skips the four characters of the blank line after the headers. The status is not looked at,
    // so the body of an error answer is returned as well.
    return body == std::string::npos ? std::string() : answer.substr(body + 4);
}

} // namespace Testing
