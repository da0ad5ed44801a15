/*
 * Runs HTTP GETs with libcurl on worker threads and hands the results to the main thread. Get
 * creates a request and a worker that share one state object; the worker performs the transfer in
 * Run, stores the response there and then raises `finished`. Pump joins ended workers, moves each
 * response into its request and calls the callback. Abort and the client's destructor go the other
 * way: they set `aborted`, which the progress callback reads during a transfer. The response needs
 * no lock because the `finished` flag orders its writing before its reading.
 */
#include "engine/net/HttpClient.h"

#include "engine/net/NetSubsystem.h"
#include "engine/world/World.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace Engine
{

/// What the worker and the main thread share of one request.
struct HttpRequest::Shared
{
    std::atomic<bool> aborted{false};
    std::atomic<bool> finished{false};
    HttpResponse response; ///< written by the worker before `finished`, read after it
};

// Kept apart from the request, so that the client can join the thread whatever the caller does
// with its handle.
struct HttpClient::Worker
{
    std::shared_ptr<HttpRequest::Shared> shared;
    std::thread thread;
};

namespace
{

void GlobalInit()
{
    // Guards libcurl's process-wide setup, which has to happen once even with several clients.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer
{
    HttpRequest::Shared* shared;
    std::size_t maxBody;
    std::string body;
    bool tooLarge = false;
};

// Called by libcurl for each piece of the body. A piece that would pass the limit is dropped
// whole: with a limit of 100 and 90 bytes held, 10 more fit and 11 end the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + n > t->maxBody)
    {
        t->tooLarge = true;
        return 0; // ends the transfer with CURLE_WRITE_ERROR
    }
    t->body.append(data, n);
    return n;
}

// A result other than 0 makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which Run reports as
// "aborted".
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(user)->shared->aborted.load() ? 1 : 0;
}

/// Scheme, host and port of a URL ("http", "127.0.0.1", "8765"); false when it is not a URL.
bool Origin(const std::string& url, std::string out[3])
{
    CURLU* u = curl_url();
    bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    const CURLUPart parts[3] = {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT};
    for (int i = 0; ok && i < 3; ++i)
    {
        char* part = nullptr;
        ok = curl_url_get(u, parts[i], &part, i == 2 ? CURLU_DEFAULT_PORT : 0) == CURLUE_OK;
        if (ok)
        {
            out[i] = part;
            // Schemes and host names ignore case, so they are compared in lower case.
            std::transform(out[i].begin(), out[i].end(), out[i].begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        }
        curl_free(part);
    }
    curl_url_cleanup(u);
    return ok;
}

// A URL that cannot be parsed matches nothing. A change from http to https counts as another
// origin too, as the scheme differs.
bool SameOrigin(const std::string& a, const std::string& b)
{
    std::string oa[3], ob[3];
    return Origin(a, oa) && Origin(b, ob) && oa[0] == ob[0] && oa[1] == ob[1] && oa[2] == ob[2];
}

HttpResponse Run(HttpRequest::Shared& shared, std::string url, const HttpOptions& options)
{
    using Clock = std::chrono::steady_clock;
    // Fixed once, before the first hop, so redirects share one time budget: with 15 seconds and a
    // first hop of 4, the next may take 11.
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(std::max(0.0, options.timeout)));
    HttpResponse r;
    CURL* curl = curl_easy_init();
    if (!curl)
    {
        r.isNetworkError = true;
        r.error = "the HTTP library could not start a transfer";
        return r;
    }
    // Each pass makes one transfer; only an accepted redirect goes round again.
    for (int hop = 0;; ++hop)
    {
        const long long left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Must be caught here, since libcurl takes a timeout of 0 as no limit at all.
        if (left <= 0)
        {
            r.isNetworkError = true;
            r.error = "timed out";
            break;
        }
        // New for each hop, so a redirect's own body does not count towards the next answer's
        // limit.
        Transfer t{&shared, options.maxBodyBytes};
        char errorText[CURL_ERROR_SIZE] = "";
        // Clears the last hop's options, including its pointers to that pass's locals, but keeps
        // open connections for reuse.
        curl_easy_reset(curl);
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        // Keeps libcurl from using signals for timeouts, which does not work well with several
        // threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // Left to the loop below, which checks the origin before anything is sent to the new
        // address.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        // The lower bound gives 1 ms; a plain 0 would select libcurl's default connect timeout
        // instead.
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(std::clamp(options.connectTimeout, 0.001, 3600.0) * 1000));
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
        // Stops early when the server announces too long a body; OnBody covers lengths that are
        // not announced.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
        // libcurl calls OnProgress only with this set to 0; without it Abort would go unnoticed
        // during a transfer.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        const CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        r.status = status;
        r.body = std::move(t.body);
        if (code != CURLE_OK)
        {
            r.isNetworkError = true;
            if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
                r.error = "the response is longer than " + std::to_string(options.maxBodyBytes) + " bytes";
            else if (code == CURLE_ABORTED_BY_CALLBACK)
                r.error = "aborted";
            else
                r.error = *errorText ? errorText : curl_easy_strerror(code);
            break;
        }
        if (status >= 300 && status < 400)
        {
            // libcurl resolves a relative Location into a full URL here. The text belongs to the
            // handle, hence the copy into `next` before the handle is used again.
            char* location = nullptr;
            curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
            if (!location)
            {
                // This also takes in statuses such as 304, which normally carry no Location.
                r.isHttpError = true;
                r.error = "HTTP " + std::to_string(status) + " without a location";
                break;
            }
            std::string next = location;
            if (!SameOrigin(url, next))
            {
                r.isNetworkError = true;
                r.error = "refused a redirect to another host: " + next;
                break;
            }
            // With a maximum of 3, hops 0 to 2 may redirect onwards, which makes four requests at
            // most; a redirect from hop 3 fails.
            if (hop >= options.maxRedirects)
            {
                r.isNetworkError = true;
                r.error = "more than " + std::to_string(options.maxRedirects) + " redirects";
                break;
            }
            url = std::move(next);
            continue;
        }
        if (status >= 400)
        {
            r.isHttpError = true;
            r.error = "HTTP " + std::to_string(status);
        }
        break;
    }
    curl_easy_cleanup(curl);
    if (!r.ok())
        r.body.clear();
    return r;
}

} // namespace

// Main thread only, as `_onDone` has no lock. The request stays pending until its worker ends and
// Pump reports it; one made by Failed has no shared state to flag.
void HttpRequest::Abort()
{
    if (_shared)
        _shared->aborted = true;
    _onDone = nullptr;
}

std::shared_ptr<HttpRequest> HttpRequest::Failed(std::string url, std::string error)
{
    auto request = std::make_shared<HttpRequest>();
    request->_url = std::move(url);
    request->_response.isNetworkError = true;
    request->_response.error = std::move(error);
    request->_done = true;
    return request;
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient()
{
    // All are flagged before the first join, so the workers wind down together instead of one
    // after another.
    for (auto& w : _workers)
        w->shared->aborted = true;
    for (auto& w : _workers)
        if (w->thread.joinable())
            w->thread.join();
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string url, const HttpOptions& options,
                                             std::function<void(const HttpResponse&)> onDone)
{
    GlobalInit();
    auto request = std::make_shared<HttpRequest>();
    request->_shared = std::make_shared<HttpRequest::Shared>();
    request->_onDone = std::move(onDone);
    // Copied here because the lambda below moves `url` away.
    request->_url = url;
    auto worker = std::make_unique<Worker>();
    worker->shared = request->_shared;
    // The thread owns its share of the state and copies of the address and options, so it does not
    // depend on the caller's objects.
    worker->thread = std::thread(
        [shared = request->_shared, url = std::move(url), options]
        {
            shared->response = Run(*shared, url, options);
            // Must follow the write of `response`: the release store pairs with Pump's acquire
            // load and makes the whole response visible there.
            shared->finished.store(true, std::memory_order_release);
        });
    _workers.push_back(std::move(worker));
    _pending.push_back(request);
    return request;
}

void HttpClient::Pump()
{
    // Workers that ended are joined here, so threads never pile up.
    for (auto it = _workers.begin(); it != _workers.end();)
        if ((*it)->shared->finished.load(std::memory_order_acquire))
        {
            (*it)->thread.join();
            it = _workers.erase(it);
        }
        else
            ++it;
    // Reported in order of making; a callback may start new requests, which wait for the next Pump.
    std::vector<std::shared_ptr<HttpRequest>> ended;
    // A worker that finishes between the two loops is reported now and joined by the next Pump.
    for (auto it = _pending.begin(); it != _pending.end();)
        if ((*it)->_shared->finished.load(std::memory_order_acquire))
        {
            ended.push_back(std::move(*it));
            it = _pending.erase(it);
        }
        else
            ++it;
    for (auto& request : ended)
    {
        // The result and `_done` are set before the callback, so code called from it already sees
        // a finished request.
        request->_response = std::move(request->_shared->response);
        request->_done = true;
        if (auto onDone = std::move(request->_onDone))
            onDone(request->_response);
    }
}

HttpClient* HttpClient::Current()
{
    World* world = World::Current();
    NetSubsystem* net = world ? world->GetSubsystem<NetSubsystem>() : nullptr;
    return net ? &net->client() : nullptr;
}

NetSubsystem& InstallNetSubsystem(World& world)
{
    if (NetSubsystem* net = world.GetSubsystem<NetSubsystem>())
        return *net;
    return world.AddSubsystem<NetSubsystem>();
}

} // namespace Engine
