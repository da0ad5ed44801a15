#pragma once

#include <filesystem>
#include <string>

namespace Testing
{

/// The development mail service (src/tools/mail_service.cpp) running as a process of its own on a free loopback
/// port for one test, serving `mails` (a JSON file in the service's answer format); stopped when destroyed.
class MailService
{
public:
    explicit MailService(const std::filesystem::path& mails);
    ~MailService();
    MailService(const MailService&) = delete;
    MailService& operator=(const MailService&) = delete;

    /// "http://127.0.0.1:<port>"; empty when the service did not start (the test has failed then).
    const std::string& address() const { return _address; }
    int port() const { return _port; }
    /// A GET of `path` answered by the service, as text (blocking; for checking what it counted).
    std::string Get(const std::string& path) const;

private:
    int _pid = -1;
    int _port = 0;
    std::string _address;
};

} // namespace Testing
