/*
 * Tests the HTTP client against local fake plain and TLS servers. It covers send for whole
 * responses, stream for bodies split into lines, and streamBytes for raw bytes, and checks each
 * failure's ErrorKind and German message. The cases include timeouts, deadlines, stop tokens,
 * redirects, body caps, parallel use and proxy choice. The helpers answer, chunked and withMode
 * build the replies a server sends, and get builds a request. The helpers thrown, expectFailure
 * and failureKind catch HttpError, and ScopedEnvironment sets proxy variables for one test and
 * restores them. The time bounds are minutes wide, so a loaded machine does not fail a test that
 * behaves correctly.
 */
#include "core/support/Http.hpp"

#include "tests/support/FakeHttpServer.hpp"
#include "tests/support/FakeTlsServer.hpp"
#include "tests/support/FakeTool.hpp"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <thread>

namespace tovrane::http {
namespace {

using namespace std::chrono_literals;
using fakes::FakeChunk;
using fakes::FakeHttpServer;
using fakes::FakeReply;
using fakes::FakeTlsServer;
using fakes::RefusedPort;
using testsupport::eventually;
using Clock = std::chrono::steady_clock;

// The steady clock never jumps with wall-clock changes, so the difference is a true elapsed time.
long long millisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A time-out no test means to reach: a loaded machine may be slow, never this slow.
constexpr std::chrono::milliseconds patient = std::chrono::minutes(10);
// The slow alternative of a transfer that must end "at once": a pause of
// minutes, of which such a transfer has to take less than a third.
constexpr std::chrono::milliseconds longPause = std::chrono::minutes(3);
// 60000 ms: a transfer that ends within this cannot have waited out a three-minute pause.
constexpr std::chrono::milliseconds atOnce = longPause / 3;

FakeReply answer(int status, std::string body, Headers headers = {}) {
  FakeReply reply;
  reply.status = status;
  reply.body = std::move(body);
  reply.headers = std::move(headers);
  return reply;
}

// Only the chunks are set; everything else keeps FakeReply's defaults.
FakeReply chunked(std::vector<FakeChunk> chunks) {
  FakeReply reply;
  reply.chunks = std::move(chunks);
  return reply;
}

FakeReply withMode(FakeReply::Mode mode) {
  FakeReply reply;
  reply.mode = mode;
  return reply;
}

// The default timeout is patient, so only tests that set their own timeout can ever hit one.
Request get(std::string url, std::chrono::milliseconds timeout = patient) {
  Request request;
  request.url = std::move(url);
  request.timeout = timeout;
  return request;
}

// The HttpError that fn throws; none when it returns.
template <typename Fn>
std::optional<HttpError> thrown(Fn&& fn) {
  // Only HttpError is caught; any other exception passes through to the test.
  try {
    fn();
  } catch (const HttpError& error) {
    return error;
  }
  return std::nullopt;
}

// Runs fn, expects an HttpError of that kind with that message.
template <typename Fn>
void expectFailure(Fn&& fn, ErrorKind kind, const std::string& message) {
  const auto error = thrown(std::forward<Fn>(fn));
  ASSERT_TRUE(error) << "no HttpError";
  EXPECT_EQ(error->kind(), kind);
  // The whole message must match exactly, host and punctuation included.
  EXPECT_EQ(error->what(), message);
}

// Runs fn, expects an HttpError and returns its kind.
template <typename Fn>
ErrorKind failureKind(Fn&& fn) {
  // Without an error the failure is recorded and other is returned, so the caller's comparison
  // still runs.
  if (const auto error = thrown(std::forward<Fn>(fn))) return error->kind();
  ADD_FAILURE() << "no HttpError";
  return ErrorKind::other;
}

// Sets environment variables for one test and restores them afterwards.
class ScopedEnvironment {
 public:
  // The old value, or none when the variable was unset, is saved before the change; a null value
  // unsets the variable.
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Restoring in reverse lets a variable set twice end at its first saved value: http_proxy set to
  // a dead proxy and then to a live one goes back to the dead proxy's old value, which is the
  // original.
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The three forms of an HTTP-date name the same time; anything looser, or
// a day or a time that does not exist, is no date.
TEST(HttpDate, ReadsTheThreeFormsOfTheStandardAndNothingElse) {
  using namespace std::chrono;
  // 6 November 1994, 08:49:37 UTC.
  const sys_seconds nov6 = sys_days(year(1994) / November / 6) + hours(8) + minutes(49) + seconds(37);
  // Surrounding blanks and CR LF are trimmed, a two-digit year of 33 means 2033, and the leap
  // second 23:59:60 rolls over to the next midnight. Refused are a zone other than GMT, an
  // unpadded day or hour, a lowercase month, a two-digit year in the first form, a four-digit one
  // in the second form, 31 November, 29 February 2023, hour 24, minute 60, a negative year, a
  // zero-padded day in the third form and an unknown weekday.
  const std::vector<std::pair<std::string, std::optional<sys_seconds>>> cases = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", nov6},
      {"Sunday, 06-Nov-94 08:49:37 GMT", nov6},
      {"Sun Nov  6 08:49:37 1994", nov6},
      {" Sun, 06 Nov 1994 08:49:37 GMT\r\n", nov6},
      {"Tuesday, 01-Feb-33 00:00:00 GMT", sys_days(year(2033) / February / 1)},
      {"Thu, 29 Feb 2024 23:59:60 GMT", sys_days(year(2024) / March / 1)},
      {"Sun, 06 Nov 1994 08:49:37 UTC", std::nullopt},
      {"Sun, 6 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 94 08:49:37 GMT", std::nullopt},
      {"Sun, 31 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Wed, 29 Feb 2023 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:60:00 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 8:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov -994 08:49:37 GMT", std::nullopt},
      {"Sunday, 06-Nov-1994 08:49:37 GMT", std::nullopt},
      {"Sun Nov 06 08:49:37 94", std::nullopt},
      {"Funday, 06-Nov-94 08:49:37 GMT", std::nullopt},
      {"120", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, time] : cases) EXPECT_EQ(http::parseDate(text), time) << text;
}

// Every byte outside A–Z, a–z, 0–9, "-", ".", "_" and "~" becomes %XX: a space is %20, not "+",
// and each UTF-8 byte is encoded on its own. Repeated keys keep their order, and an empty value
// keeps its "=".
TEST(HttpQuery, EncodesEveryByteOutsideTheUnreservedSet) {
  struct Case {
    std::vector<QueryItem> items;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{}, ""},
      {{{"key", "plain-._~AZaz09"}}, "key=plain-._~AZaz09"},
      {{{"key", "a+b & c=d #e"}}, "key=a%2Bb%20%26%20c%3Dd%20%23e"},
      {{{"key", "ü/?"}}, "key=%C3%BC%2F%3F"},
      {{{"key", "x"}, {"key", "y"}, {"k y", ""}}, "key=x&key=y&k%20y="},
  };
  for (const Case& c : cases) EXPECT_EQ(query(c.items), c.expected);
}

TEST(Http, SendsMethodPathQueryHeadersAndBodyExactly) {
  FakeHttpServer server;
  server.enqueue(answer(201, "created", {{"Retry-After", "7"}, {"X-Custom", "a:b"}}));
  const std::vector<QueryItem> items = {{"key", "ph:a+b & c=d"}, {"key", "err:ü x #1"}, {"other", ""}};
  Request request;
  request.method = "POST";
  // The server decodes the query, and it must match the items one by one.
  request.url = server.url("/v1/fixes?" + query(items));
  request.headers = {{"content-type", "application/json"}, {"x-api-key", "secret"}, {"anthropic-version", "2023-06-01"}};
  // Past 1 MiB, a size at which libcurl would by default add an Expect header and pause.
  request.body = std::string("{\"a\":\"\xC3\xBC\"}\n") + std::string(1100000, 'x');

  const Response response = send(request);
  EXPECT_EQ(response.status, 201);
  EXPECT_EQ(response.body, "created");
  // Header lookup ignores case, on both the response and the recorded request.
  EXPECT_EQ(response.header("retry-after"), "7");
  EXPECT_EQ(response.header("X-CUSTOM"), "a:b");
  EXPECT_EQ(response.header("missing"), std::nullopt);

  const auto recorded = server.requests();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].method, "POST");
  EXPECT_EQ(recorded[0].path, "/v1/fixes");
  ASSERT_EQ(recorded[0].query.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(recorded[0].query[i].name, items[i].name);
    EXPECT_EQ(recorded[0].query[i].value, items[i].value);
  }
  EXPECT_EQ(recorded[0].body, request.body);
  EXPECT_EQ(recorded[0].header("content-type"), "application/json");
  EXPECT_EQ(recorded[0].header("x-api-key"), "secret");
  EXPECT_EQ(recorded[0].header("anthropic-version"), "2023-06-01");
  // A large body must go out at once, not wait for a "100 Continue".
  EXPECT_EQ(recorded[0].header("expect"), std::nullopt);
}

TEST(Http, EveryStatusIsAResponseNotAnError) {
  FakeHttpServer server;
  // One queued reply is used per request in turn, and every status, 404 and 503 included, comes
  // back as a Response.
  for (int status : {200, 201, 404, 429, 503}) {
    server.enqueue(answer(status, "body " + std::to_string(status)));
    const Response response = send(get(server.url("/status")));
    EXPECT_EQ(response.status, status);
    EXPECT_EQ(response.body, "body " + std::to_string(status));
  }
}

// libcurl by default adds a form content type to a POST body; the request must carry only the
// headers it was given.
TEST(Http, GetWithoutBodyAndPostWithoutContentTypeAddNothingOfTheirOwn) {
  FakeHttpServer server;
  send(get(server.url("/tags")));
  Request post = get(server.url("/pull"));
  post.method = "POST";
  post.body = "{}";
  send(post);
  const auto recorded = server.requests();
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0].method, "GET");
  EXPECT_EQ(recorded[0].header("content-length"), std::nullopt);
  EXPECT_EQ(recorded[1].method, "POST");
  EXPECT_EQ(recorded[1].header("content-type"), std::nullopt);
  EXPECT_EQ(recorded[1].body, "{}");
}

// CR LF inside a value would start a second header line. The request is refused before anything is
// sent, and the message does not repeat the value, so the credential does not appear in it.
TEST(Http, HeaderWithLineBreakIsRefusedWithoutNamingItsValue) {
  FakeHttpServer server;
  Request request = get(server.url("/"));
  request.headers = {{"authorization", "Bearer sk-secret\r\nX-Injected: 1"}};
  expectFailure([&] { send(request); }, ErrorKind::other,
                "Die Anfrage an 127.0.0.1 wurde nicht gesendet: eine Kopfzeile hat einen ungültigen Namen oder "
                "enthält ein Steuerzeichen.");
  EXPECT_TRUE(server.requests().empty());
}

TEST(Http, TransfersWithoutAnAnswerFailWithTheirKindAndAGermanSentence) {
  FakeHttpServer server;
  RefusedPort refused;
  FakeTlsServer ownCertificate(FakeTlsServer::Mode::certificate);
  FakeTlsServer resetInHandshake(FakeTlsServer::Mode::reset);
  server.on("/drop", withMode(FakeReply::Mode::closeWithoutAnswer));
  ScopedEnvironment environment;
  // With no proxy variables every case connects directly; a proxy could otherwise answer for an
  // unresolvable name.
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    environment.set(name, nullptr);
  // The plain HTTP server's address, used below with https so that a TLS handshake meets plain
  // HTTP.
  const std::string plain = "127.0.0.1:" + std::to_string(server.port());
  struct Case {
    std::string url;
    ErrorKind kind;
    std::string message;
  };
  // The last six cases are invalid URLs: empty, not a URL, containing a space, a non-http scheme,
  // or no scheme. Each is refused before any connection, and its message quotes the URL exactly.
  const std::vector<Case> cases = {
      // The ".invalid" name never resolves.
      {"http://tovrane.invalid/", ErrorKind::network,
       "Der Server tovrane.invalid wurde nicht gefunden. Besteht eine Internetverbindung?"},
      {refused.url("/"), ErrorKind::network, "Keine Verbindung zu 127.0.0.1 möglich."},
      {server.url("/drop"), ErrorKind::network,
       "Die Verbindung zu 127.0.0.1 wurde getrennt, bevor eine vollständige Antwort kam."},
      // A certificate no authority signed is refused whenever it is offered.
      {ownCertificate.url(), ErrorKind::tls,
       "Keine sichere Verbindung zu 127.0.0.1 möglich: die TLS-Verbindung oder das Zertifikat wurde abgelehnt."},
      // A handshake cut short by the server, or with one that speaks plain
      // HTTP, is a failed connection: the next may well succeed.
      {resetInHandshake.url(), ErrorKind::network, "Der Aufbau der sicheren Verbindung zu 127.0.0.1 ist gescheitert."},
      {"https://" + plain + "/", ErrorKind::network, "Der Aufbau der sicheren Verbindung zu 127.0.0.1 ist gescheitert."},
      {"", ErrorKind::invalidURL, "Die Adresse „“ ist keine gültige http- oder https-Adresse."},
      {"not a url", ErrorKind::invalidURL, "Die Adresse „not a url“ ist keine gültige http- oder https-Adresse."},
      {"http://" + plain + "/a b", ErrorKind::invalidURL,
       "Die Adresse „http://" + plain + "/a b“ ist keine gültige http- oder https-Adresse."},
      {"ftp://127.0.0.1/", ErrorKind::invalidURL,
       "Die Adresse „ftp://127.0.0.1/“ ist keine gültige http- oder https-Adresse."},
      {"file:///etc/passwd", ErrorKind::invalidURL,
       "Die Adresse „file:///etc/passwd“ ist keine gültige http- oder https-Adresse."},
      {"127.0.0.1/no-scheme", ErrorKind::invalidURL,
       "Die Adresse „127.0.0.1/no-scheme“ ist keine gültige http- oder https-Adresse."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    expectFailure([&] { send(get(c.url)); }, c.kind, c.message);
  }
}

TEST(Http, SilenceLongerThanTheTimeOutFailsAfterTheTimeOut) {
  FakeHttpServer server;
  // The stalled reply keeps silent for minutes, so only the one-second timeout can end the
  // transfer.
  server.enqueue(withMode(FakeReply::Mode::stall));
  const auto start = Clock::now();
  expectFailure([&] { send(get(server.url("/stall"), 1s)); }, ErrorKind::timeout,
                "Der Server 127.0.0.1 antwortet nicht (Zeitüberschreitung).");
  // Not before the time-out; the server keeps silent for minutes, so only the
  // time-out ends the transfer, and the bound above allows for a loaded machine.
  const auto elapsed = millisecondsSince(start);
  // Not before the one-second timeout.
  EXPECT_GE(elapsed, 1000);
  EXPECT_LT(elapsed, 30000);
}

TEST(Http, TransferLongerThanItsDeadlineFailsThoughBytesKeepComing) {
  FakeHttpServer server;
  // A byte now and then, far within the idle time-out, for far longer than the deadline.
  std::vector<FakeChunk> trickle;
  // 40 bytes at 200 ms gaps take 8 s: the idle timeout never fires, but the one-second deadline on
  // the whole transfer does.
  for (int i = 0; i < 40; ++i) trickle.push_back({200ms, "x"});
  server.enqueue(chunked(trickle));
  Request request = get(server.url("/slow"));
  request.deadline = 1s;
  expectFailure([&] { send(request); }, ErrorKind::timeout,
                "Der Server 127.0.0.1 hat nicht rechtzeitig geantwortet (Zeitlimit überschritten).");
}

TEST(Http, StopRequestEndsARunningTransferAtOnce) {
  FakeHttpServer server;
  // The first line comes when libcurl's own timers of the connection's set-up
  // (a fifth of a second) are long past; then the server is silent for minutes.
  server.on("/slow", chunked({{1s, "first\n"}, {longPause, "late\n"}}));
  std::stop_source stop;
  std::atomic<bool> handled{false};
  // Atomic, because the stopper thread writes it while the test thread reads it after join.
  std::atomic<Clock::time_point> stoppedAt{};
  // Stopped from another thread once the first line is handled. The transfer
  // then waits for a silent server, with a time-out of minutes and no timer
  // of libcurl's due: only the stop itself can end that wait within the
  // bound, not a look at the next time-out.
  std::thread stopper([&] {
    // eventually polls until the handler has run, so the stop lands while the transfer waits
    // through the long pause.
    EXPECT_TRUE(eventually([&] { return handled.load(); }));
    stoppedAt = Clock::now();
    stop.request_stop();
  });
  EXPECT_EQ(failureKind([&] {
              stream(
                  get(server.url("/slow"), longPause),
                  [&](const Head&, std::string_view) {
                    handled = true;
                    return Flow::proceed;
                  },
                  stop.get_token());
            }),
            ErrorKind::cancelled);
  const auto ended = Clock::now();
  stopper.join();
  // From request_stop to the end of stream took less than a minute, though the server's next line
  // was three minutes away.
  EXPECT_LT(ended - stoppedAt.load(), atOnce);
  // The stopped transfer was one request, with no retry.
  ASSERT_EQ(server.requests().size(), 1u);

  // Already stopped: nothing is sent.
  EXPECT_EQ(failureKind([&] { send(get(server.url("/late")), stop.get_token()); }), ErrorKind::cancelled);
  // The already-stopped token kept the second request from reaching the server.
  EXPECT_EQ(server.requests().size(), 1u);
}

FakeReply redirect(int status, std::string location) { return answer(status, "moved", {{"Location", location}}); }

// /feed gives a relative 302 to /moved/feed, then an absolute 301 to the same server under
// localhost, then /final answers. All three are recorded because localhost is this server.
TEST(Http, FollowsRedirectsToSafeAddressesWithinTheLimit) {
  FakeHttpServer server;
  const std::string port = std::to_string(server.port());
  server.on("/feed", redirect(302, "/moved/feed"));
  server.on("/moved/feed", redirect(301, "http://localhost:" + port + "/final"));
  server.on("/final", answer(200, "the feed"));
  // /hop0 to /hop5 each redirect to the next, and /hop6 answers, so /hop1 needs five redirects and
  // /hop0 six.
  for (int i = 0; i < 6; ++i) server.on("/hop" + std::to_string(i), redirect(307, "/hop" + std::to_string(i + 1)));
  server.on("/hop6", answer(200, "far"));
  // Plain http was followed to localhost above; to this other host it is refused.
  server.on("/to-plain", redirect(302, "http://tovrane.invalid/archive.tar.gz"));
  const FakeTlsServer tls(FakeTlsServer::Mode::certificate);
  // The 308 target is https on the fake TLS server, whose certificate no authority signed.
  server.on("/to-tls", redirect(308, tls.url("/final")));

  const Response followed = send(get(server.url("/feed")));
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(followed.body, "the feed");
  std::vector<std::string> paths;
  for (const auto& request : server.requests()) paths.push_back(request.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"/feed", "/moved/feed", "/final"}));

  // A download sees the final body alone.
  std::string downloaded;
  // The handler gets only the final body; the "moved" bodies of the redirects are not handed over.
  streamBytes(get(server.url("/feed")), [&](const Head& head, std::string_view bytes) {
    EXPECT_EQ(head.status, 200);
    downloaded += bytes;
    return Flow::proceed;
  });
  EXPECT_EQ(downloaded, "the feed");

  Request limited = get(server.url("/hop1"));
  // Five redirects are within the limit; from /hop0 the sixth is one too many.
  EXPECT_EQ(send(limited).body, "far");  // five redirects
  limited.url = server.url("/hop0");
  struct Case {
    Request request;
    ErrorKind kind;
    std::string message;
  };
  const std::vector<Case> cases = {
      {limited, ErrorKind::other, "Der Server 127.0.0.1 leitet zu oft weiter."},
      {get(server.url("/to-plain")), ErrorKind::other,
       "Der Server 127.0.0.1 leitet auf eine unverschlüsselte Adresse weiter; das wird abgelehnt."},
      // An https target is followed, to a server whose certificate is refused.
      {get(server.url("/to-tls")), ErrorKind::tls,
       "Keine sichere Verbindung zu 127.0.0.1 möglich: die TLS-Verbindung oder das Zertifikat wurde abgelehnt."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request.url);
    expectFailure([&] { send(c.request); }, c.kind, c.message);
  }
  // The TLS server saw one connection, from the /to-tls case; no other case reached it.
  EXPECT_EQ(tls.connections(), 1);

  // Without redirects the answer is the redirect itself.
  Request unfollowed = get(server.url("/feed"));
  // With maxRedirects 0 the 302 itself is the response, Location header included.
  unfollowed.maxRedirects = 0;
  const Response moved = send(unfollowed);
  EXPECT_EQ(moved.status, 302);
  EXPECT_EQ(moved.header("location"), "/moved/feed");
}

TEST(Http, BodyAboveItsCapEndsTheTransfer) {
  // The cap is 1 MiB: exactly that many bytes are accepted, and one more ends the transfer.
  constexpr std::size_t cap = std::size_t{1} << 20;
  const std::string tooLarge = "Die Antwort von 127.0.0.1 ist zu groß und wurde verworfen.";
  FakeHttpServer server;
  server.on("/exact", answer(200, std::string(cap, 'x')));
  server.on("/over", answer(200, std::string(cap + 1, 'x')));
  // Announces far more than it sends, then stays silent: only the cap ends the wait early.
  FakeReply endless = chunked({});
  // 64 chunks of 64 KiB make 4 MiB, four times the cap, under an announced length of 1 TiB; the
  // cap is passed after sixteen chunks.
  for (int i = 0; i < 64; ++i) endless.chunks.push_back({0ms, std::string(64 * 1024, 'y')});
  endless.announcedLength = std::size_t{1} << 40;
  server.on("/endless", endless);

  Request request = get(server.url("/exact"), 30s);
  request.maxBodyBytes = cap;
  EXPECT_EQ(send(request).body.size(), cap);
  // send and streamBytes both fail, and streamBytes hands over no more than the cap before it
  // fails.
  for (const char* path : {"/over", "/endless"}) {
    SCOPED_TRACE(path);
    request.url = server.url(path);
    expectFailure([&] { send(request); }, ErrorKind::other, tooLarge);
    std::size_t streamed = 0;
    EXPECT_TRUE(thrown([&] {
      streamBytes(request, [&](const Head&, std::string_view bytes) {
        streamed += bytes.size();
        return Flow::proceed;
      });
    }));
    // Bytes past the cap are never handed to the handler.
    EXPECT_LE(streamed, cap);
  }
}

TEST(Http, WithoutACapOnlyTheStreamingCallsTakeALongerBody) {
  FakeHttpServer server;
  // One byte over the default cap and without an LF, so stream sees a single over-long line.
  server.on("/", answer(200, std::string(defaultMaxBodyBytes + 1, 'x')));
  const Request request = get(server.url("/"), 60s);
  EXPECT_EQ(failureKind([&] { send(request); }), ErrorKind::other);
  // One line that long is refused too; a stream of bytes is handed on.
  EXPECT_EQ(failureKind([&] { stream(request, [](const Head&, std::string_view) { return Flow::proceed; }); }),
            ErrorKind::other);
  std::size_t streamed = 0;
  // Without maxBodyBytes, streamBytes hands on every byte, defaultMaxBodyBytes + 1 here.
  streamBytes(request, [&](const Head&, std::string_view bytes) {
    streamed += bytes.size();
    return Flow::proceed;
  });
  EXPECT_EQ(streamed, defaultMaxBodyBytes + 1);
}

TEST(HttpStream, HandsOverEachLineAsItArrives) {
  FakeHttpServer server;
  // Chunk i waits until i lines were handed over, and notes whether they were.
  std::atomic<std::size_t> handled = 0;
  std::array<std::atomic<bool>, 3> linesBefore{};
  FakeReply reply = chunked({{0ms, "{\"status\":\"one\"}\n"}, {0ms, "two\nthr"}, {0ms, "ee"}});
  // Before chunk i is sent, the server waits until i lines were handled. Chunk 1 waits for line
  // one and chunk 2 for line two, which chunk 1 completed. So true values prove the lines were
  // handed over while the body was still arriving.
  reply.beforeChunk = [&](std::size_t i) { linesBefore[i] = eventually([&] { return handled >= i; }, 1min); };
  server.enqueue(reply);
  struct Call {
    std::string line;
    int status;
  };
  std::vector<Call> calls;
  Request request = get(server.url("/api/pull"));
  request.method = "POST";
  request.body = "{\"model\":\"m\",\"stream\":true}";
  const Head head = stream(request, [&](const Head& current, std::string_view line) {
    calls.push_back({std::string(line), current.status});
    ++handled;
    return Flow::proceed;
  });
  EXPECT_EQ(head.status, 200);
  // The head shows the chunked transfer encoding the fake server used.
  EXPECT_EQ(head.header("transfer-encoding"), "chunked");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].line, "{\"status\":\"one\"}");
  EXPECT_EQ(calls[1].line, "two");
  // The last line has no LF and arrives when the body ends.
  EXPECT_EQ(calls[2].line, "three");
  EXPECT_EQ(calls[0].status, 200);
  // The first two lines were handed over while the server was still sending.
  EXPECT_TRUE(linesBefore[1]);
  EXPECT_TRUE(linesBefore[2]);
}

// "a\n\n" gives "a" and an empty line; a body that ends on an LF gives no extra call.
TEST(HttpStream, EmptyLinesAreKeptAndAnEmptyBodyGivesNoCall) {
  FakeHttpServer server;
  server.enqueue(chunked({{0ms, "a\n\n"}, {0ms, "b\n"}}));
  server.enqueue(answer(500, ""));
  std::vector<std::string> lines;
  auto collect = [&](const Head&, std::string_view line) {
    lines.emplace_back(line);
    return Flow::proceed;
  };
  stream(get(server.url("/")), collect);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "b"}));
  lines.clear();
  // An empty body gives no call at all, but its head, status 500, is still returned.
  EXPECT_EQ(stream(get(server.url("/")), collect).status, 500);
  EXPECT_TRUE(lines.empty());
}

TEST(HttpStream, HandlerEndsTheTransferByStopOrByThrowing) {
  FakeHttpServer server;
  const std::vector<FakeChunk> slow = {{0ms, "first\nsecond\n"}, {longPause, "late\n"}};
  server.on("/slow", chunked(slow));

  int calls = 0;
  auto start = Clock::now();
  EXPECT_EQ(failureKind([&] {
              stream(get(server.url("/slow")), [&](const Head&, std::string_view) {
                ++calls;
                // Stop after the first call, although the first chunk holds two lines: "second" is
                // never handed over.
                return Flow::stop;
              });
            }),
            ErrorKind::cancelled);
  EXPECT_EQ(calls, 1);
  EXPECT_LT(millisecondsSince(start), atOnce.count());

  start = Clock::now();
  // The handler's own exception reaches the caller unchanged, and the transfer still ends at once.
  EXPECT_THROW(stream(get(server.url("/slow")),
                      [&](const Head&, std::string_view) -> Flow { throw std::runtime_error("bad line"); }),
               std::runtime_error);
  EXPECT_LT(millisecondsSince(start), atOnce.count());
}

TEST(HttpStream, SteadyStreamLongerThanTheTimeOutDoesNotTimeOut) {
  FakeHttpServer server;
  std::vector<FakeChunk> chunks;
  // Gaps far below the time-out, so a loaded machine's scheduling delays do
  // not reach it; together they last longer than it.
  for (int i = 0; i < 14; ++i) chunks.push_back({250ms, "line " + std::to_string(i) + "\n"});
  server.enqueue(chunked(chunks));
  int lines = 0;
  const auto start = Clock::now();
  const auto timeout = 3000ms;
  stream(get(server.url("/"), timeout), [&](const Head&, std::string_view) {
    ++lines;
    return Flow::proceed;
  });
  EXPECT_EQ(lines, 14);
  EXPECT_GT(millisecondsSince(start), timeout.count());
}

TEST(HttpStreamBytes, HandsOverTheBodyUnchangedAsItArrives) {
  FakeHttpServer server;
  // Binary bytes: NULs, line breaks and CR LF pairs are not split at or changed.
  std::string first("\x1f\x8b\0\r\n\n", 6);
  std::string second("\xff\0tail\r", 7);
  // The second piece waits until the first was handed over.
  std::atomic<std::size_t> handled = 0;
  std::atomic<bool> firstBeforeSecond = false;
  FakeReply pieced = chunked({{0ms, first}, {0ms, second}});
  pieced.beforeChunk = [&](std::size_t i) {
    // Before piece 1 is sent, the server waits until piece 0 was handled, which proves the
    // handover happens as bytes arrive.
    if (i == 1) firstBeforeSecond = eventually([&] { return handled >= 1; }, 1min);
  };
  server.enqueue(pieced);
  std::string body(300000, '\0');
  // Byte i is i·7 mod 256; since 7 is odd every byte value appears, e.g. byte 37 is 259 mod 256 =
  // 3.
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
  // A 404 body is handed over in full like any other body.
  server.enqueue(answer(404, body));

  std::vector<std::string> pieces;
  std::vector<int> statuses;
  const Head head = streamBytes(get(server.url("/archive")), [&](const Head& current, std::string_view bytes) {
    pieces.emplace_back(bytes);
    statuses.push_back(current.status);
    ++handled;
    return Flow::proceed;
  });
  EXPECT_EQ(head.status, 200);
  ASSERT_GE(pieces.size(), 2u);
  std::string joined;
  for (const std::string& piece : pieces) joined += piece;
  EXPECT_EQ(joined, first + second);
  EXPECT_EQ(pieces.front(), first);
  EXPECT_TRUE(firstBeforeSecond);
  EXPECT_EQ(statuses.front(), 200);

  // A large body with its length, under any status: every byte, the head with it.
  joined.clear();
  std::optional<std::string> length;
  const Head notFound = streamBytes(get(server.url("/missing")), [&](const Head& current, std::string_view bytes) {
    length = current.header("content-length");
    joined += bytes;
    return Flow::proceed;
  });
  EXPECT_EQ(notFound.status, 404);
  EXPECT_EQ(length, std::to_string(body.size()));
  // EXPECT_TRUE prints no values on a mismatch, unlike EXPECT_EQ with two 300000-byte strings.
  EXPECT_TRUE(joined == body);
}

TEST(HttpStreamBytes, BrokenBodyFailsAfterWhatArrivedAndHandlerCanStop) {
  FakeHttpServer server;
  // The body is broken off after both pieces.
  FakeReply broken = chunked({{0ms, "part one"}, {100ms, "part two"}});
  broken.breakOff = true;
  server.on("/broken", broken);
  server.on("/slow", chunked({{0ms, "head"}, {longPause, "late"}}));

  std::string received;
  EXPECT_EQ(failureKind([&] {
              streamBytes(get(server.url("/broken")), [&](const Head&, std::string_view bytes) {
                received += bytes;
                return Flow::proceed;
              });
            }),
            ErrorKind::network);
  // Everything that arrived before the break was handed over before the network error.
  EXPECT_EQ(received, "part onepart two");

  int calls = 0;
  const auto start = Clock::now();
  EXPECT_EQ(failureKind([&] {
              streamBytes(get(server.url("/slow")), [&](const Head&, std::string_view) {
                ++calls;
                return Flow::stop;
              });
            }),
            ErrorKind::cancelled);
  EXPECT_EQ(calls, 1);
  EXPECT_LT(millisecondsSince(start), atOnce.count());
}

TEST(Http, ParallelRequestsFromManyThreadsGetTheirOwnBodies) {
  FakeHttpServer server;
  constexpr int requestCount = 32;
  constexpr int threadCount = 8;
  for (int i = 0; i < requestCount; ++i) {
    // The body lengths grow by 997 bytes per index, so a body handed to the wrong request cannot
    // match.
    FakeReply reply = answer(200, "body of " + std::to_string(i) + std::string(static_cast<std::size_t>(i) * 997, '.'));
    reply.delay = 50ms;
    // The first answer waits for a second request: two are surely in flight at once.
    if (i == 0) reply.whileInFlight = [&server] { server.awaitRequests(2); };
    server.on("/item/" + std::to_string(i), reply);
  }
  std::atomic<int> next{0};
  std::atomic<int> correct{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) {
    threads.emplace_back([&] {
      // The atomic next++ gives each index to exactly one thread, so the 32 requests are sent once
      // each.
      for (int i; (i = next++) < requestCount;) {
        Request request = get(server.url("/item/" + std::to_string(i)));
        request.headers = {{"x-index", std::to_string(i)}};
        const Response response = send(request);
        const std::string expected = "body of " + std::to_string(i) + std::string(static_cast<std::size_t>(i) * 997, '.');
        if (response.status == 200 && response.body == expected) ++correct;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(correct, requestCount);
  EXPECT_EQ(server.requests().size(), static_cast<std::size_t>(requestCount));
  EXPECT_GT(server.maxInFlight(), 1);
}

TEST(Http, LoopbackBypassesTheProxyAndOtherHostsUseIt) {
  FakeHttpServer server;
  FakeHttpServer proxy;
  RefusedPort deadProxy;
  ScopedEnvironment environment;
  // With no_proxy unset, only the client's own rule can send loopback traffic past the proxy.
  environment.set("no_proxy", nullptr);
  environment.set("NO_PROXY", nullptr);

  // A dead proxy: a loopback request routed through it would fail, so the answer "direct" proves
  // the bypass.
  environment.set("http_proxy", deadProxy.url().c_str());
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    server.enqueue(answer(200, "direct"));
    EXPECT_EQ(send(get("http://" + host + ":" + std::to_string(server.port()) + "/direct")).body, "direct");
  }

  // The ".invalid" name never resolves: only a proxy can answer it.
  environment.set("http_proxy", proxy.url().c_str());
  proxy.enqueue(answer(200, "via proxy"));
  EXPECT_EQ(send(get("http://tovrane.invalid/probe")).body, "via proxy");
  ASSERT_EQ(proxy.requests().size(), 1u);
  // The proxy receives the absolute URL as its request target, as HTTP proxies do.
  EXPECT_EQ(proxy.requests()[0].path, "http://tovrane.invalid/probe");
}

}  // namespace
}  // namespace tovrane::http
