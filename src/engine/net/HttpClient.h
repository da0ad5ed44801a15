#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{

/// Bounds of one request. Defaults fit a small JSON service over a phone's network.
struct HttpOptions
{
    /// Seconds to open the connection.
    double connectTimeout = 5;
    /// Seconds for the whole request, redirects included.
    double timeout = 15;
    /// A longer body ends the request as a failure.
    std::size_t maxBodyBytes = 256 * 1024;
    /// Redirects followed at most; only to the same scheme, host and port, others are refused.
    int maxRedirects = 3;
};

/// What a request gave: a body, or why there is none.
struct HttpResponse
{
    /// The connection failed, timed out, was refused a redirect or delivered too much.
    bool isNetworkError = false;
    /// The service answered with a status of 400 or more.
    bool isHttpError = false;
    /// The last status; 0 when no answer came.
    long status = 0;
    /// The whole body of a successful answer (of a failed one, what arrived).
    std::string body;
    /// Why the request failed, for the log; empty on success.
    std::string error;

    bool ok() const { return !isNetworkError && !isHttpError; }
};

class HttpClient;

/// One request on its way. Made by HttpClient::Get; the request runs on a worker thread and is reported
/// on the main thread, at the start of a frame (HttpClient::Pump), so everything here is read on the main
/// thread only.
class HttpRequest
{
public:
    /// Whether the result was reported; response() is final from then on.
    bool IsDone() const { return _done; }
    const HttpResponse& response() const { return _response; }
    const std::string& url() const { return _url; }
    /// Ends the transfer as soon as the worker notices (within about a second); it is then reported as a
    /// network error and its completion callback is not called.
    void Abort();
    /// A request that failed before it started (no client, no address), already done.
    static std::shared_ptr<HttpRequest> Failed(std::string url, std::string error);

    struct Shared;

private:
    friend class HttpClient;
    std::shared_ptr<Shared> _shared;
    std::function<void(const HttpResponse&)> _onDone;
    std::string _url;
    HttpResponse _response;
    bool _done = false;
};

/// HTTP GET requests off the frame: each runs on a worker thread of its own with libcurl, bounded by its
/// HttpOptions, and its result is handed to the main thread by Pump. Redirects are followed by hand, so one
/// to another host is refused. Only http and https. Destroying the client aborts what still runs and waits
/// for its workers.
class HttpClient
{
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts a request; `onDone` is called on the main thread from Pump when it ends (not after Abort).
    std::shared_ptr<HttpRequest> Get(std::string url, const HttpOptions& options = {},
                                     std::function<void(const HttpResponse&)> onDone = {});
    /// Main thread: reports the requests that ended since the last call, in the order they were made.
    void Pump();
    /// Requests not reported yet.
    std::size_t pendingCount() const { return _pending.size(); }

    /// The client of the current world's NetSubsystem; null without one.
    static HttpClient* Current();

private:
    struct Worker;
    std::vector<std::shared_ptr<HttpRequest>> _pending;
    std::vector<std::unique_ptr<Worker>> _workers;
};

} // namespace Engine
