/*
 * Runs HttpClient against a local mail service that answers well, fails, redirects, floods, drips
 * or hangs, and checks the outcome reported for each. Requests progress on a worker, but their
 * results become visible only when the test thread calls Pump, which Await does in a loop. The
 * time bounds are measured with a steady clock, so changes to the system time do not disturb them.
 */
#include "engine/net/HttpClient.h"

#include "support/MailService.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace
{

using ::testing::HasSubstr;
using Clock = std::chrono::steady_clock;

/// Pumps until the request is reported, at most `limit` seconds; the seconds it took.
double Await(Engine::HttpClient& client, const Engine::HttpRequest& request, double limit = 10)
{
    const auto start = Clock::now();
    // Reaching the limit ends the loop without a failure, so a caller that depends on the result
    // has to check IsDone or the response itself.
    while (!request.IsDone() && std::chrono::duration<double>(Clock::now() - start).count() < limit)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        client.Pump();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// A loopback port nothing listens on.
int ClosedPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which lets the system pick a free one at bind.
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    // Reads back which port was picked. The socket never listens and is closed at once, so a
    // connection to that port is refused.
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    close(fd);
    return ntohs(a.sin_port);
}

class HttpClientTest : public Testing::EngineTest
{
protected:
    // Members are destroyed in reverse order, so the client ends its requests while the service
    // still exists.
    Testing::MailService service{Testing::Fixture("mail/mails.json")};
    Engine::HttpClient client;
};

struct Case
{
    const char* name;
    std::string path;            ///< after the service's address
    bool viaLocalhost;           ///< address the service as "localhost" instead of 127.0.0.1
    Engine::HttpOptions options;
    // Exactly one of the three is true in each row of the table.
    bool ok, networkError, httpError;
    // The status survives a network error if the headers had arrived: 302 for the refused
    // redirect, 200 for the endless body, 0 where nothing was answered.
    long status;
    const char* error;           ///< part of the error text
};

TEST_F(HttpClientTest, AnswersAndHostileServicesEndInTheirOwnOutcome)
{
    const Engine::HttpOptions quick{.connectTimeout = 1, .timeout = 1};
    const Case cases[] = {
        {"mails", "/api/index/getEmail", false, quick, true, false, false, 200, ""},
        {"500", "/error/api/index/getEmail", false, quick, false, false, true, 500, "HTTP 500"},
        {"redirect to another host", "/redirect/api/index/getEmail", false, quick, false, true, false, 302,
         "refused a redirect to another host: http://localhost:"},
        {"redirect to the same host", "/redirect/api/index/getEmail", true, quick, true, false, false, 200, ""},
        {"endless body", "/endless/api/index/getEmail", false, {.timeout = 10}, false, true, false, 200,
         "longer than 262144 bytes"},
        {"slow drip", "/drip/api/index/getEmail", false, quick, false, true, false, 200, "imed out"},
        {"no answer", "/hang/api/index/getEmail", false, {.connectTimeout = 1, .timeout = 0.5}, false, true, false, 0,
         "imed out"},
        {"not found", "/api/index/nothing", false, quick, false, false, true, 404, "HTTP 404"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string base = service.address();
        if (c.viaLocalhost)
            base = "http://localhost:" + std::to_string(service.port());
        auto request = client.Get(base + c.path, c.options);
        Await(client, *request);
        ASSERT_TRUE(request->IsDone());
        const Engine::HttpResponse& r = request->response();
        EXPECT_EQ(r.ok(), c.ok) << r.error;
        EXPECT_EQ(r.isNetworkError, c.networkError) << r.error;
        EXPECT_EQ(r.isHttpError, c.httpError) << r.error;
        EXPECT_EQ(r.status, c.status);
        EXPECT_THAT(r.error, HasSubstr(c.error));
        if (c.ok)
            EXPECT_THAT(r.body, HasSubstr("\"result\""));
        else
            EXPECT_EQ(r.body, "") << "a failed answer hands over no body";
    }
}

TEST_F(HttpClientTest, SlowAndHangingServicesAreCutAtTheTotalBound)
{
    // The drip is cut after its status has arrived and the hang before any answer, so one bound
    // has to cover both waiting and reading.
    for (const char* path : {"/drip/api/index/getEmail", "/hang/api/index/getEmail"})
    {
        SCOPED_TRACE(path);
        auto request = client.Get(service.address() + path, {.connectTimeout = 1, .timeout = 0.6});
        const double took = Await(client, *request);
        EXPECT_TRUE(request->response().isNetworkError);
        // The lower limit proves that the request was not simply refused early; the upper one
        // leaves slack over 0.6 s for slow machines.
        EXPECT_GT(took, 0.5);
        EXPECT_LT(took, 3);
    }
}

TEST_F(HttpClientTest, ResultsAreReportedOnlyByPumpAndNotAfterAnAbort)
{
    int called = 0;
    auto refused = client.Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/api/index/getEmail", {},
                              [&called](const Engine::HttpResponse&) { ++called; });
    // Nobody pumps during this pause, so even a connection refused at once must still read as
    // unfinished.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(refused->IsDone()) << "finished on the worker, but not yet reported";
    Await(client, *refused);
    EXPECT_TRUE(refused->response().isNetworkError);
    EXPECT_EQ(called, 1);

    auto hanging = client.Get(service.address() + "/hang/api/index/getEmail", {.timeout = 30},
                              [&called](const Engine::HttpResponse&) { ++called; });
    // With a timeout of 30 s, finishing in under 3 s can only come from the abort. The counter
    // stays at 1 from the refused request.
    hanging->Abort();
    const double took = Await(client, *hanging);
    EXPECT_LT(took, 3);
    EXPECT_EQ(hanging->response().error, "aborted");
    EXPECT_EQ(called, 1) << "an aborted request tells nobody";
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreSpoken)
{
    // A file address must end as a network error with no content, not read from the disk.
    auto request = client.Get("file:///etc/hostname");
    Await(client, *request);
    EXPECT_TRUE(request->response().isNetworkError);
    EXPECT_EQ(request->response().body, "");
}

TEST_F(HttpClientTest, DestroyingTheClientEndsWhatStillRuns)
{
    const auto start = Clock::now();
    {
        Engine::HttpClient shortLived;
        shortLived.Get(service.address() + "/hang/api/index/getEmail", {.timeout = 30});
        shortLived.Get(service.address() + "/drip/api/index/getEmail", {.timeout = 30});
        // Gives both requests time to get under way, so that leaving the scope has to end running
        // transfers and not wait out their 30 s.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 3);
}

} // namespace
