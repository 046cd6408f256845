/*
 * Accepts connections, plain or TLS, reads HTTP requests from each, and turns an upgrade on the
 * realtime path into a WebSocket session whose binary frames drive the room engine. Frames travel
 * from a session's strand to the engine strand and answers travel back the same way, so engine,
 * connection table and timers need no locks. Store commits, key checks, and account and web calls
 * run on threads of their own and post their results back. Start must succeed before Run, which
 * blocks until StopNow has closed the sessions and stopped the loop.
 */
#include "server/Server.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/wire/Codes.h"
#include "server/Accounts.h"
#include "server/Crypto.h"
#include "server/GameWebService.h"
#include "server/Mailer.h"
#include "server/RoomEngine.h"
#include "server/ServerLog.h"
#include "server/StageTimes.h"
#include "server/WebServices.h"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

bool IsLoopback(const std::string& address) {
    if (address == "localhost") return true;
    boost::system::error_code ec;
    const auto a = asio::ip::make_address(address, ec);
    return !ec && a.is_loopback();
}

namespace {

// Monotonic milliseconds, fit for differences and deadlines only: changes of the wall clock don't
// move them, and the value says nothing about the date.
int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The store on a thread of its own. Commits that queue up while a transaction runs share the next one.
class StoreThread final : public RoomStorage {
  public:
    // The thread starts inside this initialiser list and enters Loop at once, which works because
    // thread_ is declared last and everything Loop touches is constructed by then. The executor
    // passed in decides where the callbacks run; Start passes the engine strand.
    StoreThread(Store& store, asio::any_io_executor engine, StageTimes* stages)
        : store_(store), io_(std::move(engine)), stages_(stages), thread_([this] { Loop(); }) {}
    // Jobs already queued are still carried out: Loop returns only once it finds the queue empty,
    // and join waits for that. Their callbacks are posted as usual, but run only if the loop
    // behind the executor still does.
    ~StoreThread() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }

    // Returns at once; done is called later through the executor, with the result of the whole
    // transaction this batch ended up in.
    void Commit(std::vector<StoreOp> ops, std::function<void(bool)> done) override {
        Push(Job{std::move(ops), std::move(done), {}, {}, StageTimes::NowNs()});
    }
    void Load(const std::string& room, std::function<void(bool, std::optional<StoredRoom>)> done) override {
        Push(Job{{}, {}, room, std::move(done), 0});
    }

  private:
    // Either a commit (ops and committed) or a load (load and loaded). Loop tells them apart by
    // whether loaded is set, so a load must come with a callback. queuedNs is used for commits
    // only.
    struct Job {
        std::vector<StoreOp> ops;
        std::function<void(bool)> committed;
        std::string load;
        std::function<void(bool, std::optional<StoredRoom>)> loaded;
        int64_t queuedNs;
    };
    void Push(Job job) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
        }
        cv_.notify_one();
    }
    // Holds the mutex except while it works on the store, so Push doesn't wait for a transaction.
    // Jobs are taken strictly in queue order, which lets a load see the changes queued before it.
    void Loop() {
        std::unique_lock lock(mutex_);
        while (true) {
            cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Reached with an empty queue only when stopping, since the wait otherwise asks for a
            // job.
            if (queue_.empty()) return;
            Job first = std::move(queue_.front());
            queue_.pop_front();
            if (first.loaded) {
                lock.unlock();
                bool ok = true;
                std::optional<StoredRoom> room;
                try {
                    room = store_.LoadRoom(first.load);
                } catch (const std::exception& e) {
                    LogError(std::string("store: ") + e.what());
                    // A failed read is reported as ok = false. That differs from ok = true with an
                    // empty optional, which is what the callback gets when LoadRoom returned no
                    // room.
                    ok = false;
                }
                asio::post(io_, [done = std::move(first.loaded), ok, room = std::move(room)]() mutable {
                    done(ok, std::move(room));
                });
                lock.lock();
                continue;
            }
            // A load ends the group, which keeps the order. With commits A and B, a load and
            // commit C in the queue, A and B share one transaction, then the load runs, then C
            // gets a transaction of its own.
            std::vector<Job> group;
            group.push_back(std::move(first));
            // Whatever queued up while the last transaction ran goes into this one; a change waits at
            // most one transaction (a few milliseconds) for its commit.
            while (!queue_.empty() && !queue_.front().loaded && group.size() < 4096) {
                group.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
            lock.unlock();
            const int64_t startNs = StageTimes::NowNs();
            if (stages_)
                for (const Job& j : group) stages_->Add(Stage::CommitWait, startNs - j.queuedNs);
            // The batches are joined in queue order, so a later change to the same data is applied
            // after an earlier one.
            std::vector<StoreOp> all;
            for (Job& j : group)
                for (StoreOp& op : j.ops) all.push_back(std::move(op));
            bool ok = true;
            try {
                store_.Apply(all);
            } catch (const std::exception& e) {
                LogError(std::string("store: commit failed: ") + e.what());
                // One failure counts for the whole group: each commit in it gets done(false),
                // including those whose own changes had nothing to do with the error.
                ok = false;
            }
            const int64_t endNs = StageTimes::NowNs();
            if (stages_) stages_->Add(Stage::Commit, endNs - startNs);
            // One hand-over for the whole group.
            std::vector<std::function<void(bool)>> dones;
            dones.reserve(group.size());
            for (Job& j : group) dones.push_back(std::move(j.committed));
            // The callbacks run one after another in the order of their commits, within a single
            // handler on the engine strand, so no frame or timer gets in between.
            asio::post(io_, [dones = std::move(dones), ok, endNs, stages = stages_] {
                if (stages) stages->Add(Stage::CommitToEngine, StageTimes::NowNs() - endNs);
                for (const auto& done : dones) done(ok);
            });
            lock.lock();
        }
    }

    Store& store_;
    asio::any_io_executor io_;
    StageTimes* stages_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

// Two threads for slow checks. The work runs on the pool and must not touch engine state; its
// result string is carried back and done runs on the engine's executor.
class CryptoPool final : public CryptoRunner {
  public:
    explicit CryptoPool(asio::any_io_executor engine) : io_(std::move(engine)), pool_(2) {}
    // Waits for work already handed in. The pool's handlers capture this and use io_, so they have
    // to finish before the members go.
    ~CryptoPool() override { pool_.join(); }
    void Run(std::function<std::string()> work, std::function<void(std::string)> done) override {
        asio::post(pool_, [this, work = std::move(work), done = std::move(done)]() mutable {
            std::string result = work();
            asio::post(io_, [done = std::move(done), result = std::move(result)] { done(result); });
        });
    }

  private:
    asio::any_io_executor io_;
    asio::thread_pool pool_;
};

// What the engine's strand asks of a session; both hand over to the session's own strand.
class SessionBase {
  public:
    virtual ~SessionBase() = default;
    virtual void Post(wire::Frame frame) = 0;
    virtual void PostClose(uint16_t code, std::string reason) = 0;
};

// Maps client ids to sessions through weak pointers, so the table doesn't keep a session alive:
// its pending handlers do. Add, Remove and the sends all belong on the engine strand, because the
// map has no lock.
class Connections final : public Transport {
  public:
    void Add(ClientId id, std::weak_ptr<SessionBase> s) { sessions_[id] = std::move(s); }
    void Remove(ClientId id) { sessions_.erase(id); }
    // Encoding happens on the session's strand, off the engine's.
    void Send(ClientId id, const wire::Frame& frame) override {
        auto it = sessions_.find(id);
        if (it == sessions_.end()) return;
        // The session may already be gone while its removal is still queued on the engine strand;
        // lock() then gives null and the frame is dropped.
        if (auto s = it->second.lock()) s->Post(frame);
    }
    void Close(ClientId id, uint16_t code, const std::string& reason) override {
        auto it = sessions_.find(id);
        if (it == sessions_.end()) return;
        if (auto s = it->second.lock()) s->PostClose(code, reason);
    }
    // PostClose only queues work on the sessions' strands, and their removal comes back as a later
    // handler, so the map doesn't change under this loop.
    void CloseAll() {
        for (auto& [id, w] : sessions_)
            if (auto s = w.lock()) s->PostClose(1001, "server stopping");
    }
    size_t Size() const { return sessions_.size(); }

  private:
    std::map<ClientId, std::weak_ptr<SessionBase>> sessions_;
};

// Counts the thread that calls Run: it starts three helpers and is the fourth itself.
constexpr int kIoThreads = 4;

// io is the last member so that the handlers it still holds go before what they point at. The engine,
// the connection table and the timers live on one strand (the network thread of the room code, which
// takes no locks); socket reads and writes, framing and encoding run on the sessions' strands over a few
// I/O threads.
struct Shared {
    std::unique_ptr<asio::ssl::context> tls;
    Connections connections;                  // engine strand only
    std::unique_ptr<GameWebService> gameWeb;  // the engine's hooks: made before it, gone after it
    std::unique_ptr<RoomEngine> engine;       // engine strand only
    // Starts at 1 because a session's id of 0 means that its handshake hasn't finished.
    std::atomic<ClientId> nextClient{1};
    int headerTimeoutMs = 10000;
    int idleTimeoutMs = 300000;
    AccountBackend* backend = nullptr;
    asio::thread_pool* backendPool = nullptr;
    WebServices* web = nullptr;
    std::atomic<bool> stopping{false};
    std::atomic<int64_t> lastActivityMs{0};  // the last request, frame or connection end
    std::atomic<bool> loopEnded{false};      // sessions going with the loop's handlers tell nobody
    std::unique_ptr<StageTimes> stages;      // with --stage-times
    asio::io_context io{kIoThreads};
    asio::strand<asio::io_context::executor_type> engineStrand{asio::make_strand(io)};
};

constexpr std::string_view kBackendPrefix = "/backend/Client/";
constexpr const char* kResetPath = "/backend/reset";
constexpr const char* kHtml = "text/html; charset=utf-8";
// Largest incoming message, 1 MiB; Beast fails the read of a larger one, which ends the session.
constexpr size_t kMaxFrameBytes = 1u << 20;
// Largest backlog of encoded bytes for one client, 32 MiB. It bounds the memory a client can hold
// by not reading.
constexpr size_t kMaxQueuedBytes = 32u << 20;

// One WebSocket client over a plain or TLS stream. Its members are used on the session's strand;
// the engine reaches it through Post and PostClose, which hop there. Each pending operation holds
// a shared pointer to the session, so it lives as long as something is outstanding, and its
// destructor makes sure the engine hears of the end.
template <class Stream>
class WsSession final : public SessionBase, public std::enable_shared_from_this<WsSession<Stream>> {
  public:
    WsSession(Shared& shared, Stream&& stream) : shared_(shared), ws_(std::move(stream)) {}

    template <class Request>
    void Accept(Request req) {
        // The HTTP deadline set earlier still applies to the TCP stream. It has to go, or it would
        // cut the connection while the WebSocket stream's own handshake and idle timeouts are in
        // charge.
        beast::get_lowest_layer(ws_).expires_never();
        auto timeout = websocket::stream_base::timeout::suggested(beast::role_type::server);
        timeout.idle_timeout = std::chrono::milliseconds(shared_.idleTimeoutMs);
        ws_.set_option(timeout);
        ws_.read_message_max(kMaxFrameBytes);
        ws_.binary(true);
        ws_.async_accept(req, [self = this->shared_from_this()](beast::error_code ec) {
            // After a failed handshake id_ stays 0, so Gone stays silent and the engine doesn't
            // get a disconnect for a client it was never told about.
            if (ec) return;
            self->id_ = self->shared_.nextClient++;
            // Everything this session hands the engine later queues behind this on its strand.
            asio::post(self->shared_.engineStrand, [self] {
                // The table entry comes before OnConnect so that whatever the engine sends from
                // there finds the session.
                self->shared_.connections.Add(self->id_, self->weak_from_this());
                self->shared_.engine->OnConnect(self->id_, SteadyMs());
            });
            self->Read();
        });
    }

    void Post(wire::Frame frame) override {
        // Hops to the session's strand, where frames arrive in the order the engine sent them. The
        // frame is moved into the handler, so encoding needs nothing of the engine's.
        asio::post(ws_.get_executor(), [self = this->shared_from_this(), frame = std::move(frame),
                                        postedNs = StageTimes::NowNs()] {
            StageTimes* stages = self->shared_.stages.get();
            const int64_t startNs = StageTimes::NowNs();
            if (stages) stages->Add(Stage::EngineToSession, startNs - postedNs);
            auto bytes = std::make_shared<const std::string>(wire::Encode(frame));
            if (stages) stages->Add(Stage::Encode, StageTimes::NowNs() - startNs);
            self->SendBytes(std::move(bytes));
        });
    }
    void PostClose(uint16_t code, std::string reason) override {
        asio::post(ws_.get_executor(), [self = this->shared_from_this(), code, reason = std::move(reason)] {
            self->CloseWith(code, reason);
        });
    }

  private:
    // Queues one encoded message. The total includes the message being written: with 33,554,000
    // bytes waiting, another 500 pass the limit of 33,554,432, and the client is closed without
    // that message being queued.
    void SendBytes(std::shared_ptr<const std::string> bytes) {
        if (closing_) return;
        queued_ += bytes->size();
        if (queued_ > kMaxQueuedBytes) return CloseWith(wire::closecode::PolicyViolation, "too slow");
        out_.push_back(std::move(bytes));
        queuedAt_.push_back(StageTimes::NowNs());
        // A size of 1 means no write is running. Otherwise the running write's handler picks this
        // message up; Beast allows just one outstanding write per stream.
        if (out_.size() == 1) Write();
    }

    // The first close wins and later ones are ignored. From here SendBytes takes no more messages,
    // but those already queued still go out: with a backlog, Write's handler starts the closing
    // handshake once the queue is empty.
    void CloseWith(uint16_t code, const std::string& reason) {
        if (closing_) return;
        closing_ = true;
        closeReason_ = websocket::close_reason(static_cast<websocket::close_code>(code), reason);
        if (out_.empty()) DoClose();
    }

    // Keeps one read outstanding, and each handler starts the next. An error, including the peer's
    // own close, ends the chain through Gone.
    void Read() {
        ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, size_t) {
            if (ec) {
                if (ec == websocket::error::message_too_big) {
                    // Beast has already answered with close 1009.
                }
                return self->Gone();
            }
            // Data arriving after the close began is dropped and the read chain stops. The closing
            // handshake then does its own reading until the peer's close frame.
            if (self->closing_) return;
            const auto data = self->buffer_.cdata();
            wire::DecodeResult r =
                wire::Decode(std::string_view(static_cast<const char*>(data.data()), data.size()));
            self->buffer_.consume(self->buffer_.size());
            // Two conditions: the bytes must decode, and the message must have been sent as
            // binary. A text message is refused even if its bytes would decode.
            if (!r.frame || !self->ws_.got_binary()) {
                LogInfo("client " + std::to_string(self->id_) +
                        " closed: " + (r.frame ? std::string("text frame") : r.error));
                self->CloseWith(wire::closecode::BadPayload, "malformed frame");
                return self->Read();
            }
            self->shared_.lastActivityMs = SteadyMs();
            // The handler that registered this session was posted to the same strand before the
            // first read, so the engine sees OnConnect before any OnFrame, and frames in the order
            // they were read.
            asio::post(self->shared_.engineStrand,
                       [self, frame = std::move(*r.frame), readNs = StageTimes::NowNs()] {
                           StageTimes* stages = self->shared_.stages.get();
                           const int64_t startNs = StageTimes::NowNs();
                           self->shared_.engine->OnFrame(self->id_, frame, SteadyMs());
                           if (stages) {
                               stages->Add(Stage::ReadToEngine, startNs - readNs);
                               stages->Add(Stage::Engine, StageTimes::NowNs() - startNs);
                           }
                       });
            self->Read();
        });
    }

    // The front message stays in out_ until its write completes, because the buffer handed to
    // Beast points into that string. Only then are the byte count and both queues reduced, and the
    // next write started.
    void Write() {
        ws_.async_write(asio::buffer(*out_.front()),
                        [self = this->shared_from_this()](beast::error_code ec, size_t) {
                            if (ec) return self->Gone();
                            self->queued_ -= self->out_.front()->size();
                            self->out_.pop_front();
                            if (StageTimes* stages = self->shared_.stages.get())
                                stages->Add(Stage::Write, StageTimes::NowNs() - self->queuedAt_.front());
                            self->queuedAt_.pop_front();
                            if (!self->out_.empty()) return self->Write();
                            if (self->closing_) self->DoClose();
                        });
    }

    void DoClose() {
        ws_.async_close(closeReason_, [self = this->shared_from_this()](beast::error_code) {});
    }

    // A failed read, a failed write and the destructor may all end up here; gone_ lets the first
    // one through, so the engine gets a single OnDisconnect.
    void Gone() {
        if (gone_ || id_ == 0) return;
        gone_ = true;
        shared_.lastActivityMs = SteadyMs();
        // Once the loop has ended, leftover handlers are destroyed and take their sessions with
        // them. The engine is being torn down by then, so nothing is posted to it.
        if (shared_.loopEnded) return;
        // Also from the destructor: only the id and the shared part go along.
        asio::post(shared_.engineStrand, [&shared = shared_, id = id_] {
            // Set again at the moment the client leaves the table, so that an embedded server's
            // idle time counts from there.
            shared.lastActivityMs = SteadyMs();
            // Removed before the engine is told, so anything OnDisconnect sends to this client is
            // dropped.
            shared.connections.Remove(id);
            if (shared.engine) shared.engine->OnDisconnect(id, SteadyMs());
        });
    }

  public:
    ~WsSession() override { Gone(); }

  private:
    Shared& shared_;
    websocket::stream<Stream> ws_;
    beast::flat_buffer buffer_;
    std::deque<std::shared_ptr<const std::string>> out_;
    // Kept in step with out_: both are pushed and popped together, so the front of each belongs to
    // the same message.
    std::deque<int64_t> queuedAt_;  // when each of out_ was queued
    size_t queued_ = 0;
    bool closing_ = false;
    bool gone_ = false;
    websocket::close_reason closeReason_;
    ClientId id_ = 0;
};

// One HTTP connection, handling one request at a time: Start reads it, OnRead picks the route,
// Respond writes the answer and calls Start again if the connection is kept. Slow routes leave for
// the backend pool and come back to this strand before touching the stream. Pending handlers keep
// the session alive, so it ends when none is left.
template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
  public:
    HttpSession(Shared& shared, Stream&& stream) : shared_(shared), stream_(std::move(stream)) {}

    void Start() {
        // A Beast parser handles a single message, so each request gets a new one. buffer_ is
        // kept, since it may already hold the beginning of the next request.
        parser_.emplace();
        parser_->header_limit(16 * 1024);
        // The largest body of any route while the header is read (the parser checks a declared length
        // then); each route's own limit once the target is known.
        parser_->body_limit(WebServices::MaxFeedbackBodyBytes);
        // One deadline for the wait, the header and the body together. On a kept connection it
        // therefore also limits how long the client may stay idle between requests.
        beast::get_lowest_layer(stream_).expires_after(std::chrono::milliseconds(shared_.headerTimeoutMs));
        http::async_read_header(
            stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code ec, size_t) {
                if (ec) return self->OnRead(ec);
                const size_t limit = WebServices::BodyLimit(std::string(self->parser_->get().target()));
                const auto declared = self->parser_->content_length();
                // A declared length over the route's limit is refused before the body is read. A
                // body without a declared length is held to the limit while it is being read.
                if (declared && *declared > limit) return self->OnRead(http::error::body_limit);
                self->parser_->body_limit(limit);
                http::async_read(self->stream_, self->buffer_, *self->parser_,
                                 [self](beast::error_code rec, size_t) { self->OnRead(rec); });
            });
    }

  private:
    // A peer that closed between requests or ran out of time gets no answer. The other errors get
    // one and then the connection closes, because unread bytes of the bad request could otherwise
    // be taken for the next one.
    void OnRead(beast::error_code ec) {
        if (ec == http::error::end_of_stream || ec == beast::error::timeout) return Shutdown();
        if (ec == http::error::body_limit)
            return Respond(http::status::payload_too_large, "{\"error\":\"too large\"}", false);
        if (ec) return Respond(http::status::bad_request, "{\"error\":\"bad request\"}", false);
        http::request<http::string_body> req = parser_->release();
        shared_.lastActivityMs = SteadyMs();
        if (websocket::is_upgrade(req)) {
            if (req.target() != wire::kRealtimePath)
                return Respond(http::status::not_found, "{\"error\":\"not found\"}", false);
            // The stream moves into the new session, so nothing here may use it afterwards. No
            // handler refers to this HTTP session any more, and it goes away when this one
            // returns.
            std::make_shared<WsSession<Stream>>(shared_, std::move(stream_))->Accept(std::move(req));
            return;
        }
        if (req.method() == http::verb::get && req.target() == "/health")
            return Respond(http::status::ok, "{\"status\":\"ok\"}", req.keep_alive());
        // A copy, because the request itself is moved into the route handlers below.
        const std::string target(req.target());
        // Matches the bare path or the path followed by a query; a longer path such as
        // "/backend/resetting" falls through to the later routes.
        if ((target == kResetPath || target.rfind(std::string(kResetPath) + "?", 0) == 0) &&
            shared_.backend) {
            if (req.method() == http::verb::get) {
                // For "/backend/reset?a=1" the question mark is at index 14, so the form gets
                // "a=1"; without one it gets an empty string.
                const size_t q = target.find('?');
                BackendReply r =
                    shared_.backend->ResetForm(q == std::string::npos ? "" : target.substr(q + 1));
                return Respond(static_cast<http::status>(r.status), std::move(r.body), req.keep_alive(),
                               kHtml);
            }
            if (req.method() == http::verb::post) return ResetPost(std::move(req));
            return Respond(http::status::method_not_allowed, "{\"error\":\"GET or POST\"}", req.keep_alive());
        }
        if (target.rfind(kBackendPrefix, 0) == 0 && shared_.backend) {
            if (req.method() != http::verb::post)
                return Respond(http::status::method_not_allowed, "{\"error\":\"POST only\"}",
                               req.keep_alive());
            return Backend(std::move(req));
        }
        if (shared_.web && WebServices::Serves(target)) return Web(std::move(req));
        Respond(http::status::not_found, "{\"error\":\"not found\"}", req.keep_alive());
    }

    // Account calls hash passwords: they run on the backend pool and answer on this session's executor.
    void Backend(http::request<http::string_body> req) {
        // What follows the prefix is the operation: "/backend/Client/Foo" gives "Foo". A query
        // string would stay part of it.
        std::string op = std::string(req.target()).substr(kBackendPrefix.size());
        std::string ticket(req["X-Authorization"]);
        const bool keepAlive = req.keep_alive();
        // The request's deadline would otherwise go on running while the pool works, and writing
        // the answer could fail with a timeout. Start sets a new one for the next request.
        beast::get_lowest_layer(stream_).expires_never();
        asio::post(*shared_.backendPool, [self = this->shared_from_this(), op = std::move(op),
                                          body = std::move(req.body()), ticket = std::move(ticket),
                                          keepAlive] {
            BackendReply reply = self->shared_.backend->Handle(op, body, ticket);
            // Back to the session's strand before the stream is used, since streams aren't made
            // for use from several threads at once.
            asio::post(self->stream_.get_executor(), [self, reply = std::move(reply), keepAlive]() mutable {
                self->Respond(static_cast<http::status>(reply.status), std::move(reply.body), keepAlive);
            });
        });
    }

    // The web services read files and the database: on the backend pool too.
    void Web(http::request<http::string_body> req) {
        const bool keepAlive = req.keep_alive();
        beast::get_lowest_layer(stream_).expires_never();
        asio::post(*shared_.backendPool, [self = this->shared_from_this(), req = std::move(req), keepAlive] {
            WebReply reply =
                self->shared_.web->Handle(std::string(req.method_string()), std::string(req.target()),
                                          std::string(req[http::field::host]), req.body());
            asio::post(self->stream_.get_executor(), [self, reply = std::move(reply), keepAlive]() mutable {
                self->Respond(static_cast<http::status>(reply.status), std::move(reply.body), keepAlive,
                              reply.contentType);
            });
        });
    }

    // The reset form's answer: it hashes a password, so it runs on the backend pool.
    void ResetPost(http::request<http::string_body> req) {
        const bool keepAlive = req.keep_alive();
        beast::get_lowest_layer(stream_).expires_never();
        asio::post(*shared_.backendPool, [self = this->shared_from_this(), body = std::move(req.body()),
                                          keepAlive] {
            BackendReply reply = self->shared_.backend->Reset(body);
            asio::post(self->stream_.get_executor(), [self, reply = std::move(reply), keepAlive]() mutable {
                self->Respond(static_cast<http::status>(reply.status), std::move(reply.body), keepAlive,
                              kHtml);
            });
        });
    }

    void Respond(http::status status, std::string body, bool keepAlive,
                 const std::string& contentType = "application/json") {
        // Shared with the write's handler, because async_write only refers to the message and it
        // has to last until the write is done. 11 stands for HTTP/1.1.
        auto res = std::make_shared<http::response<http::string_body>>(status, 11);
        res->set(http::field::content_type, contentType);
        res->set(http::field::server, "gameserver");
        res->keep_alive(keepAlive);
        res->body() = std::move(body);
        // Comes after the body is set, as it derives Content-Length from it.
        res->prepare_payload();
        http::async_write(stream_, *res,
                          [self = this->shared_from_this(), res, keepAlive](beast::error_code ec, size_t) {
                              if (ec || !keepAlive) return self->Shutdown();
                              self->Start();
                          });
    }

    // Closes the sending side only; the socket itself closes when the last handler lets go of the
    // session. An error just means that the connection is already down, so it is ignored.
    void Shutdown() {
        beast::error_code ec;
        beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_send, ec);
    }

    Shared& shared_;
    Stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
};

}  // namespace

// Everything the server owns. Members go in reverse order of declaration, so the acceptor, timers
// and signal set, which use shared.io, go before it. Accept, Tick and StopNow run on the engine
// strand and may use the engine and the connection table directly.
struct Server::Impl {
    ServerSettings settings;
    Shared shared;
    int lockFd = -1;
    std::unique_ptr<Store> store;
    std::unique_ptr<StoreThread> storeThread;
    std::unique_ptr<CryptoPool> crypto;
    std::unique_ptr<Mailer> mailer;  // before backend: the backend's hook points at it
    std::unique_ptr<AccountBackend> backend;
    std::unique_ptr<WebServices> web;
    std::optional<asio::thread_pool> backendPool;  // after backend: joined before it goes
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> ticker;
    std::optional<asio::signal_set> signals;
    uint16_t port = 0;
    // Remembered at construction. When a parent process ends, the system gives its child a new
    // parent, so a different getppid() later tells Tick that the starter has gone.
    pid_t parent = ::getppid();

    // Takes one connection and then queues itself again, also after a failed accept. Each socket
    // gets a strand of its own, on which all of its later reads and writes complete.
    void Accept() {
        acceptor->async_accept(
            asio::make_strand(shared.io), [this](beast::error_code ec, tcp::socket socket) {
                if (shared.stopping) return;
                if (!ec) {
                    // Frames are small and answered at once: no waiting for more bytes to fill a segment.
                    beast::error_code nodelay;
                    socket.set_option(tcp::no_delay(true), nodelay);
                    beast::tcp_stream stream(std::move(socket));
                    if (shared.tls) {
                        // The handshake needs the stream to stay in place until it completes, so
                        // its handler shares ownership. When it fails, that last reference goes
                        // and the socket closes with it.
                        auto tlsStream = std::make_shared<beast::ssl_stream<beast::tcp_stream>>(
                            std::move(stream), *shared.tls);
                        // Limits the handshake; Start sets a fresh deadline once HTTP begins.
                        beast::get_lowest_layer(*tlsStream)
                            .expires_after(std::chrono::milliseconds(shared.headerTimeoutMs));
                        tlsStream->async_handshake(
                            asio::ssl::stream_base::server, [this, tlsStream](beast::error_code hec) {
                                if (hec) return;
                                std::make_shared<HttpSession<beast::ssl_stream<beast::tcp_stream>>>(
                                    shared, std::move(*tlsStream))
                                    ->Start();
                            });
                    } else {
                        std::make_shared<HttpSession<beast::tcp_stream>>(shared, std::move(stream))->Start();
                    }
                }
                Accept();
            });
    }

    // Runs once a second by queueing itself again, and stops doing so once the server is stopping.
    // Besides the engine's own tick it looks for the two reasons an embedded server ends by
    // itself: a lost parent and idleness.
    void Tick() {
        ticker->expires_after(std::chrono::seconds(1));
        ticker->async_wait([this](beast::error_code ec) {
            if (ec || shared.stopping) return;
            shared.engine->Tick(SteadyMs());
            if (settings.embedded && ::getppid() != parent) {
                LogInfo("gameserver: the game that started it has gone; stopping");
                return StopNow();
            }
            // Only WebSocket clients are counted here. Plain HTTP requests keep the server up
            // through lastActivityMs, which each one refreshes.
            if (settings.embedded && shared.connections.Size() == 0 &&
                SteadyMs() - shared.lastActivityMs >= settings.embeddedIdleMs) {
                LogInfo("gameserver: idle for " + std::to_string(settings.embeddedIdleMs / 1000) +
                        " s; stopping");
                return StopNow();
            }
            Tick();
        });
    }

    // Must run on the engine strand, as it walks the connection table. A second call does nothing,
    // so a signal, Stop and Tick may each ask for it.
    void StopNow() {
        if (shared.stopping) return;
        // Set before the acceptor and the ticker are cancelled: their handlers see it and don't
        // queue themselves again.
        shared.stopping = true;
        LogInfo("gameserver stopping");
        beast::error_code ec;
        if (acceptor) acceptor->close(ec);
        if (ticker) ticker->cancel();
        if (signals) signals->cancel();
        shared.connections.CloseAll();
        // Sessions finish their close handshakes; the loop ends when they have, or after 2 s.
        WaitForClose(SteadyMs() + 2000);
    }

    // Looks every 20 ms whether the table is empty, which happens as each closing session posts
    // its removal. The handler holds the timer, since destroying it would cancel the wait.
    // Stopping the io_context makes every thread in Run return.
    void WaitForClose(int64_t deadlineMs) {
        auto t = std::make_shared<asio::steady_timer>(shared.engineStrand, std::chrono::milliseconds(20));
        t->async_wait([this, t, deadlineMs](beast::error_code) {
            if (shared.connections.Size() == 0 || SteadyMs() >= deadlineMs) return shared.io.stop();
            WaitForClose(deadlineMs);
        });
    }
};

Server::Server(ServerSettings settings) : impl_(std::make_unique<Impl>()) {
    impl_->settings = std::move(settings);
}

// Also covers a server that failed in Start or was never run; after Run the first two resets find
// nothing left. The engine goes first because it holds references to the store thread and the
// crypto pool. Closing the descriptor releases the lock on the data folder.
Server::~Server() {
    if (!impl_) return;
    impl_->shared.engine.reset();
    impl_->storeThread.reset();
    impl_->crypto.reset();
    impl_->backendPool.reset();
    if (impl_->lockFd >= 0) ::close(impl_->lockFd);
}

// Goes from checks without side effects to the data folder and its lock, the stores, TLS, the
// engine and finally the listening socket. On failure error says why and false is returned; what
// was already set up stays until the destructor. Handlers queued here run only once Run is called.
bool Server::Start(std::string& error) {
    Impl& m = *impl_;
    const ServerSettings& s = m.settings;
    if (s.embedded && !IsLoopback(s.address)) {
        error = "--embedded serves the loopback address only";
        return false;
    }
    // Beyond the loopback address both TLS files are required. On loopback they are optional, but
    // the next check still refuses one without the other.
    if (!IsLoopback(s.address) && (s.tlsCert.empty() || s.tlsKey.empty())) {
        error = "refusing to serve " + s.address + " without TLS: give --tls-cert and --tls-key";
        return false;
    }
    if (s.tlsCert.empty() != s.tlsKey.empty()) {
        error = "--tls-cert and --tls-key go together";
        return false;
    }
    if (s.appId.empty()) {
        error = "no application id";
        return false;
    }
    std::error_code fec;
    std::filesystem::create_directories(s.dataDir, fec);
    if (fec) {
        error = "cannot make the data folder " + s.dataDir + ": " + fec.message();
        return false;
    }
    const std::string lockPath = s.dataDir + "/gameserver.lock";
    // The lock belongs to the open descriptor, so the system drops it even after a crash, and a
    // leftover lock file doesn't block the next start. O_CLOEXEC keeps a program started from here
    // from inheriting it.
    m.lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m.lockFd < 0 || ::flock(m.lockFd, LOCK_EX | LOCK_NB) != 0) {
        error = "another gameserver is using the data folder " + s.dataDir;
        return false;
    }
    EngineSettings es;
    es.appId = s.appId;
    es.pbkdf2Iterations = s.pbkdf2Iterations;
    es.emptyRoomTtlMs = s.emptyRoomTtlMs;
    es.messagesPerSecond = s.messagesPerSecond;
    std::vector<StoredRoom> known;
    try {
        // The engine and the account service get this same key, so both work with the same tokens.
        // It is read after the lock is taken, so two servers can't create it in the default place
        // at once.
        es.tokenKey =
            LoadOrCreateKey(s.tokenKeyFile.empty() ? s.dataDir + "/room-token.key" : s.tokenKeyFile);
        if (s.store == "postgresql")
            m.store = OpenPostgresStore(s.pgConnection);
        else
            m.store = OpenSqliteStore(s.dataDir + "/gameserver.sqlite");
        // The schema is brought up to date before the account service is made and the rooms are
        // listed.
        const int version = m.store->Migrate();
        if (s.store == "postgresql") {
            // The account tables live in the data folder's SQLite file whichever store keeps the rooms.
            OpenSqliteStore(s.dataDir + "/gameserver.sqlite")->Migrate();
        }
        AccountSettings as;
        as.dbFile = s.dataDir + "/gameserver.sqlite";
        as.hashIterations = s.accountHashIterations;
        as.roomAppId = s.appId;
        as.chatAppId = s.chatAppId;
        as.tokenKey = es.tokenKey;
        as.customIdsEnabled = s.customIds;
        if (!s.smtpUrl.empty()) {
            MailSettings ms;
            ms.dbFile = as.dbFile;
            ms.relayUrl = s.smtpUrl;
            ms.from = s.smtpFrom;
            ms.caFile = s.smtpCaFile;
            if (!s.smtpCredentialsFile.empty()) {
                std::ifstream in(s.smtpCredentialsFile);
                // Only the first line counts, and it must contain a colon; a missing, empty or
                // differently formed file stops the start.
                if (!in || !std::getline(in, ms.credentials) ||
                    ms.credentials.find(':') == std::string::npos) {
                    error = "cannot read \"user:password\" from " + s.smtpCredentialsFile;
                    return false;
                }
            }
            m.mailer = std::make_unique<Mailer>(ms);
            as.mailQueued = [mailer = m.mailer.get()] { mailer->Wake(); };
        }
        m.backend = std::make_unique<AccountBackend>(as);
        // hardware_concurrency may return 0 when the count is unknown, so at least two threads are
        // made: 0 or 1 gives 2, and 8 gives 8.
        m.backendPool.emplace(std::max(2u, std::thread::hardware_concurrency()));
        m.shared.backend = m.backend.get();
        m.shared.backendPool = &*m.backendPool;
        WebSettings ws;
        ws.dbFile = s.dataDir + "/webservices.sqlite";
        ws.contentDir =
            s.contentDir.empty() ? std::string(GAME_SOURCE_DIR) + "/server/content" : s.contentDir;
        ws.onlineState = s.onlineState;
        m.web = std::make_unique<WebServices>(ws);
        m.shared.web = m.web.get();
        known = m.store->ListRooms();
        LogInfo("store " + s.store + " at schema version " + std::to_string(version) + ", " +
                std::to_string(known.size()) + " rooms");
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    if (!s.tlsCert.empty()) {
        m.shared.tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
        // With these versions turned off, TLS 1.2 and later remain.
        m.shared.tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                                  asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                                  asio::ssl::context::no_tlsv1_1);
        boost::system::error_code ec;
        m.shared.tls->use_certificate_chain_file(s.tlsCert, ec);
        // Skipped when the certificate failed, so that ec still holds the first error.
        if (!ec) m.shared.tls->use_private_key_file(s.tlsKey, asio::ssl::context::pem, ec);
        if (ec) {
            error = "cannot load the TLS certificate or key: " + ec.message();
            return false;
        }
    }
    m.shared.headerTimeoutMs = s.headerTimeoutMs;
    m.shared.idleTimeoutMs = s.idleTimeoutMs;
    // Made before the store thread, which gets the plain pointer; without the setting it is null
    // and the measuring code skips its records.
    if (s.stageTimes) m.shared.stages = std::make_unique<StageTimes>();
    m.storeThread = std::make_unique<StoreThread>(*m.store, m.shared.engineStrand, m.shared.stages.get());
    m.crypto = std::make_unique<CryptoPool>(m.shared.engineStrand);
    m.shared.gameWeb = std::make_unique<GameWebService>();
    // Everything passed by reference or pointer exists already and has to outlive the engine.
    m.shared.engine = std::make_unique<RoomEngine>(es, m.shared.connections, *m.storeThread, *m.crypto,
                                                   m.shared.gameWeb.get());
    // Done before the socket listens, so the first client already finds the stored rooms.
    m.shared.engine->SetKnownRooms(known);
    try {
        // make_address parses numeric addresses only, so the one host name that IsLoopback accepts
        // is translated here.
        const auto address = s.address == "localhost" ? asio::ip::make_address("127.0.0.1")
                                                      : asio::ip::make_address(s.address);
        m.acceptor.emplace(m.shared.engineStrand);
        tcp::endpoint ep(address, s.port);
        m.acceptor->open(ep.protocol());
        // Lets a restarted server bind its port while connections of the previous run still linger
        // in the system.
        m.acceptor->set_option(asio::socket_base::reuse_address(true));
        m.acceptor->bind(ep);
        m.acceptor->listen(asio::socket_base::max_listen_connections);
        // With port 0 the system picks a free one, so the real port is read back; Port() and the
        // default public URL use it.
        m.port = m.acceptor->local_endpoint().port();
        if (m.backend) {
            const bool v6 = s.address.find(':') != std::string::npos;
            m.backend->SetPublicUrl(!s.publicUrl.empty()
                                        ? s.publicUrl
                                        : std::string(m.shared.tls ? "https://" : "http://") +
                                              (v6 ? "[" + s.address + "]" : s.address) + ":" +
                                              std::to_string(m.port));
        }
    } catch (const std::exception& e) {
        error = "cannot listen on " + s.address + ":" + std::to_string(s.port) + ": " + e.what();
        return false;
    }
    m.ticker.emplace(m.shared.engineStrand);
    m.signals.emplace(m.shared.engineStrand, SIGTERM, SIGINT);
    // The handler runs on the engine strand like any other, not in signal context, so it may call
    // StopNow directly. Cancelling the set gives an error code and does nothing.
    m.signals->async_wait([this](beast::error_code ec, int) {
        if (!ec) impl_->StopNow();
    });
    m.Accept();
    // Without this the idle time would be measured from 0 on the steady clock, and an embedded
    // server could stop at its first tick.
    m.shared.lastActivityMs = SteadyMs();
    m.Tick();
    return true;
}

uint16_t Server::Port() const {
    return impl_->port;
}

// Blocks until the io_context is stopped, and serves as one of its threads meanwhile.
void Server::Run() {
    std::vector<std::thread> helpers;
    for (int i = 1; i < kIoThreads; ++i) helpers.emplace_back([this] { impl_->shared.io.run(); });
    impl_->shared.io.run();
    for (auto& t : helpers) t.join();
    // Set after the join, when no handler can be running, and before the teardown that destroys
    // what is left in the loop.
    impl_->shared.loopEnded = true;
    // The engine goes before the store thread it refers to.
    impl_->shared.engine.reset();
    impl_->storeThread.reset();  // finishes the commits already queued
    if (impl_->shared.stages) {
        std::fputs(impl_->shared.stages->Report().c_str(), stdout);
        std::fflush(stdout);
    }
    LogInfo("gameserver stopped");
}

// May be called from another thread: it only posts the request and returns, and Run comes back
// once the sessions have closed or the 2 s are over.
void Server::Stop() {
    asio::post(impl_->shared.engineStrand, [this] { impl_->StopNow(); });
}

}  // namespace server
