// A small mail service for development and tests of the game's mail box, on the loopback interface only.
//
//     mail_service --mails mails.json [--port 8765]
//
// prints "listening on http://127.0.0.1:<port>" once it accepts connections (port 0 picks a free one) and
// serves, for every GET:
//
//     /api/index/getEmail            the mails file, each like_count raised by the likes counted since start
//     /api/index/like?emailId=<id>   counts a like of that mail
//     /likes                         the counted likes, {"<id>": count, ...}
//
// The first path segment may ask for a hostile behaviour instead, so one service can stand for a broken one
// (the mail box's base address then ends in it, e.g. http://127.0.0.1:8765/drip):
//
//     /drip/...      a body of one byte every half second, never ending
//     /endless/...   a chunked body as fast as it goes, never ending
//     /malformed/... a JSON document cut off in the middle
//     /deep/...      an array nested 100000 deep
//     /redirect/...  302 to the same path without the segment on "localhost", another host than 127.0.0.1
//     /error/...     500
//     /hang/...      reads the request and never answers
//
// Plain POSIX sockets, a thread a connection: the protocol needed is a request line and a few fixed answers,
// and the hostile behaviours need exact control of the bytes on the wire, which a server library would hide.
// SIGINT or SIGTERM ends it.

#include "engine/core/Json.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace
{

std::atomic<bool> stopping{false};
std::mutex likesMutex;
std::map<long long, int> likes;
std::string mailsFile;
int port = 0;

bool SendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty())
    {
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void Answer(int fd, int status, std::string_view reason, std::string_view body, std::string_view extra = "")
{
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
                       "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\nConnection: close\r\n" + std::string(extra) + "\r\n";
    SendAll(fd, head + std::string(body));
}

std::string Mails()
{
    std::optional<nlohmann::json> doc = Engine::Json::Load(mailsFile);
    if (!doc || !doc->contains("result") || !(*doc)["result"].is_array())
        return R"({"result":[],"code":200,"msg":"no mails file"})";
    std::lock_guard lock(likesMutex);
    for (auto& mail : (*doc)["result"])
        if (mail.is_object() && mail.contains("id") && mail["id"].is_number_integer())
            if (auto it = likes.find(mail["id"].get<long long>()); it != likes.end())
                mail["like_count"] = mail.value("like_count", 0LL) + it->second;
    return doc->dump();
}

void Serve(std::string path, int fd)
{
    std::string_view rest = path;
    std::string mode;
    for (const char* m : {"/drip", "/endless", "/malformed", "/deep", "/redirect", "/error", "/hang"})
        if (rest.starts_with(m) && (rest.size() == std::strlen(m) || rest[std::strlen(m)] == '/'))
        {
            mode = m + 1;
            rest.remove_prefix(std::strlen(m));
            break;
        }
    if (mode == "hang")
    {
        while (!stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return;
    }
    if (mode == "error")
        return Answer(fd, 500, "Internal Server Error", R"({"code":500,"msg":"broken on purpose"})");
    if (mode == "redirect")
        return Answer(fd, 302, "Found", "",
                      "Location: http://localhost:" + std::to_string(port) + std::string(rest) + "\r\n");
    if (mode == "malformed")
        return Answer(fd, 200, "OK", R"({"result":[{"id":1,"content":"cut)");
    if (mode == "deep")
        return Answer(fd, 200, "OK", std::string(100000, '[') + std::string(100000, ']'));
    if (mode == "drip")
    {
        if (!SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n"))
            return;
        while (!stopping && SendAll(fd, " "))
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return;
    }
    if (mode == "endless")
    {
        if (!SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"))
            return;
        const std::string chunk = "4000\r\n" + std::string(0x4000, ' ') + "\r\n";
        while (!stopping && SendAll(fd, chunk))
        {
        }
        return;
    }
    if (rest == "/api/index/getEmail")
        return Answer(fd, 200, "OK", Mails());
    if (rest.starts_with("/api/index/like?emailId="))
    {
        std::string_view id = rest.substr(std::strlen("/api/index/like?emailId="));
        long long value = 0;
        auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
        if (error != std::errc() || end != id.data() + id.size())
            return Answer(fd, 400, "Bad Request", R"({"code":400,"msg":"emailId is not a number"})");
        {
            std::lock_guard lock(likesMutex);
            ++likes[value];
        }
        std::fprintf(stderr, "like %lld\n", value);
        return Answer(fd, 200, "OK", R"({"code":200,"msg":"ok"})");
    }
    if (rest == "/likes")
    {
        nlohmann::json counted = nlohmann::json::object();
        std::lock_guard lock(likesMutex);
        for (const auto& [id, count] : likes)
            counted[std::to_string(id)] = count;
        return Answer(fd, 200, "OK", counted.dump());
    }
    Answer(fd, 404, "Not Found", R"({"code":404,"msg":"no such path"})");
}

void Connection(int fd)
{
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384)
    {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    // "GET <path> HTTP/1.1"
    std::size_t first = request.find(' '), second = request.find(' ', first + 1);
    if (request.starts_with("GET ") && second != std::string::npos)
        Serve(request.substr(first + 1, second - first - 1), fd);
    else
        Answer(fd, 405, "Method Not Allowed", R"({"code":405,"msg":"GET only"})");
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

void Stop(int)
{
    stopping = true;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        std::string_view flag = argv[i];
        if (flag == "--mails")
            mailsFile = argv[i + 1];
        else if (flag == "--port")
            port = std::atoi(argv[i + 1]);
        else
        {
            std::fprintf(stderr, "usage: mail_service --mails <file> [--port <port>]\n");
            return 2;
        }
    }
    if (mailsFile.empty())
    {
        std::fprintf(stderr, "usage: mail_service --mails <file> [--port <port>]\n");
        return 2;
    }
    struct sigaction action = {};
    action.sa_handler = &Stop; // no SA_RESTART, so accept returns on a signal
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    signal(SIGPIPE, SIG_IGN); // a reader that went away is no reason to stop

    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // never reachable from another machine
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 16) != 0)
    {
        std::fprintf(stderr, "mail_service: cannot listen on 127.0.0.1:%d: %s\n", port, std::strerror(errno));
        return 1;
    }
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    std::printf("listening on http://127.0.0.1:%d\n", port);
    std::fflush(stdout);
    while (!stopping)
    {
        int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0)
            continue;
        std::thread(Connection, fd).detach();
    }
    ::close(listener);
    return 0;
}
