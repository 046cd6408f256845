/*
 * Runs a room-server session over a WebSocket on a network thread of its own, while the game
 * thread sees the results through polling. Connect starts the thread, which connects, sends the
 * authentication frame and then loops on reads, queueing what arrives in incoming_. Service must
 * be called regularly: it drains that queue, and Apply turns each message into state changes and
 * listener callbacks. Requests go the other way, from the Op methods through Send to Net's write
 * queue. mutex_ guards session state and incoming_, outMutex_ guards net_ and the held frames, and
 * where both are needed mutex_ is taken first.
 */
#include "platform/realtime/RealtimeClient.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <functional>

#include "engine/Log.h"
#include "platform/wire/Codes.h"

namespace realtime {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using wire::Frame;
using wire::FrameKind;
using wire::Key;
using wire::Table;
using wire::Value;
namespace key = wire::key;

// One connection and its event loop. Apart from the atomic finished, its fields have no lock:
// after setup they are touched just by the network thread, so other threads must reach Queue and
// Close through asio::post. Connect creates a fresh Net each time, so the flags start from their
// defaults and are not reset.
struct RealtimeClient::Net {
    // Declared ahead of the streams because members are destroyed in reverse order, and the
    // streams must go before the context they run on.
    asio::io_context io{1};
    // Keeps io.run() from returning while no handler is pending. The end of the read loop resets
    // it, which lets the thread finish.
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
    std::optional<asio::ssl::context> ssl;
    std::unique_ptr<websocket::stream<beast::tcp_stream>> plain;
    std::unique_ptr<websocket::stream<beast::ssl_stream<beast::tcp_stream>>> secure;
    std::deque<std::string> out;
    beast::flat_buffer buffer;
    bool open = false;
    bool closing = false;
    bool closeSent = false;
    bool reported = false;
    std::function<void(Incoming)> push;
    // Atomic because StopNet polls it from another thread. It is set on both ways out of the
    // network thread, failed connect and finished loop.
    std::atomic<bool> finished{false};

    // The two stream types share no base class, so callers pass a generic lambda that is compiled
    // for both. With neither stream created yet, the call does nothing.
    template <class F>
    void WithStream(F&& f) {
        if (secure)
            f(*secure);
        else if (plain)
            f(*plain);
    }

    // Passes on at most one terminal message, Failed or Closed, per connection, so Apply tears the
    // session down once.
    void Report(Incoming in) {
        if (reported) return;
        reported = true;
        push(std::move(in));
    }

    // Keeps one read outstanding by calling itself from its own completion handler. The first
    // error ends the chain, and that error is also how the end of the connection is noticed,
    // whichever side began it.
    void Read() {
        WithStream([this](auto& ws) {
            ws.async_read(buffer, [this](beast::error_code ec, size_t) {
                if (ec) {
                    open = false;
                    int s = status::Exception;
                    // Tested before the error code, because a close begun here also ends the read
                    // with an error. After Disconnect() the read may fail with
                    // websocket::error::closed, yet the status must be Disconnect and not
                    // DisconnectByServerLogic.
                    if (closing)
                        s = status::Disconnect;
                    else if (ec == websocket::error::closed)
                        s = status::DisconnectByServerLogic;
                    else if (ec == beast::error::timeout)
                        s = status::TimeoutDisconnect;
                    Report(Incoming{Incoming::Kind::Closed, {}, s});
                    // With the guard gone and no new read issued, io.run() returns once the
                    // remaining handlers are done.
                    work.reset();
                    return;
                }
                // Decode gets a view straight into buffer, so the buffer may be emptied only
                // afterwards. Without the consume, the next message would be appended behind this
                // one and the two decoded together.
                const auto data = buffer.cdata();
                wire::DecodeResult r =
                    wire::Decode(std::string_view(static_cast<const char*>(data.data()), data.size()));
                buffer.consume(buffer.size());
                if (!r.frame) {
                    engine::Log::Warning("room client: a malformed frame from the server: " + r.error);
                    // Close sets closing, so this ending is reported as Disconnect. Reading goes
                    // on below, since the failure of that read is what reports Closed and releases
                    // the loop.
                    Close(websocket::close_code::bad_payload);
                } else {
                    // Stamped here on the network thread, so the time a frame spends waiting for
                    // Service() does not distort its arrival time.
                    push(Incoming{Incoming::Kind::Frame, std::move(*r.frame), 0,
                                  std::chrono::steady_clock::now()});
                }
                Read();
            });
        });
    }

    // Sends the front of out and calls itself until the queue is empty. A WebSocket stream allows
    // one write at a time, hence the chain. If Close was asked for meanwhile, the last completion
    // carries it out.
    void Write() {
        WithStream([this](auto& ws) {
            // asio::buffer refers to the string without copying it, so the entry stays in the
            // deque until the write completes. Appending to a deque leaves references to existing
            // elements valid, so Queue may add more meanwhile.
            ws.async_write(asio::buffer(out.front()), [this](beast::error_code ec, size_t) {
                if (ec) return;
                out.pop_front();
                if (!out.empty())
                    Write();
                else if (closing)
                    Close(websocket::close_code::normal);
            });
        });
    }

    // Drops bytes offered before the connection is open or after closing began.
    void Queue(std::string bytes) {
        if (!open || closing) return;
        out.push_back(std::move(bytes));
        // A size of 1 means no write was in flight. With a second frame the size is 2, and the
        // running write's handler picks it up.
        if (out.size() == 1) Write();
    }

    // Ends the connection in one of three ways: if it is not open, releasing the work guard is
    // enough; if writes are pending, Write() finishes the job; otherwise the close handshake
    // starts now. Setting closing first makes Queue refuse new frames and Read report Disconnect.
    void Close(websocket::close_code code) {
        closing = true;
        if (!open) {
            work.reset();
            return;
        }
        if (!out.empty()) return;  // Write() closes once the queue is empty
        // A second close while the first is on its way (Disconnect, then the destructor) would stall it.
        if (closeSent) return;
        closeSent = true;
        // The result is ignored because the outstanding read fails when the connection ends and
        // does the reporting.
        WithStream([this, code](auto& ws) { ws.async_close(code, [](beast::error_code) {}); });
    }
};

RealtimeClient::RealtimeClient(RealtimeListener* listener) : listener_(listener) {}

// listener_ is read without a lock, so set it from the thread that calls Service and the Op
// methods. Apply reads it once per message, so a change made inside a callback counts from the
// next message.
void RealtimeClient::SetListener(RealtimeListener* listener) {
    listener_ = listener;
}

// While on, Send collects encoded frames in held_ instead of posting them. Service still flushes
// them at its end, so a hold groups the frames between two Service calls and does not block them
// indefinitely.
void RealtimeClient::SetHoldOutgoing(bool hold) {
    {
        std::lock_guard lock(outMutex_);
        holdOutgoing_ = hold;
    }
    // Called after the lock is released, because SendOutgoingCommands takes outMutex_ itself.
    if (!hold) SendOutgoingCommands();
}

// Posts the held frames in the order they were sent. The lock is kept throughout, so a Send from
// another thread cannot slip in between them. Without a connection the frames are discarded.
void RealtimeClient::SendOutgoingCommands() {
    std::lock_guard lock(outMutex_);
    if (held_.empty()) return;
    if (net_)
        for (std::string& bytes : held_)
            asio::post(net_->io, [w = std::weak_ptr<Net>(net_), bytes = std::move(bytes)]() mutable {
                if (auto n = w.lock()) n->Queue(std::move(bytes));
            });
    held_.clear();
}

// Counts frames still on hold; those already posted to the network thread are not included.
size_t RealtimeClient::HeldCount() const {
    std::lock_guard lock(outMutex_);
    return held_.size();
}

std::string RealtimeClient::ServerAddress() const {
    std::lock_guard lock(mutex_);
    return options_.host + ":" + std::to_string(options_.port);
}

RealtimeClient::~RealtimeClient() {
    StopNet();
}

// Runs on the network thread through Net::push. It takes mutex_, so waiting for that thread while
// holding mutex_ would deadlock.
void RealtimeClient::PushIncoming(Incoming in) {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(in));
}

// Starts a session from PeerCreated or Disconnected and refuses in other states. True means the
// attempt has begun; its outcome arrives later as a Connected or Failed message through Service.
bool RealtimeClient::Connect(const ConnectOptions& options) {
    {
        std::lock_guard lock(mutex_);
        if (state_ != ClientState::PeerCreated && state_ != ClientState::Disconnected) return false;
    }
    // A finished thread is still joinable, and assigning to a joinable std::thread terminates the
    // program. This joins the previous one and ensures the old Net can push nothing into the new
    // session.
    StopNet();
    std::vector<std::pair<ClientState, ClientState>> changes;
    {
        std::lock_guard lock(mutex_);
        options_ = options;
        room_.reset();
        lobby_.clear();
        lobbyWanted_ = false;
        actor_ = 0;
        SetState(ClientState::ConnectingToMasterserver, changes);
    }
    // Called with mutex_ released, so the listener may query the client from the callback.
    if (listener_)
        for (auto [from, to] : changes) listener_->OnStateChanged(from, to);
    auto net = std::make_shared<Net>();
    // The raw this is valid because StopNet joins the thread before the client is destroyed or
    // reconnected.
    net->push = [this](Incoming in) { PushIncoming(std::move(in)); };
    {
        std::lock_guard lock(outMutex_);
        held_.clear();
        net_ = net;
    }
    Frame auth;
    auth.code = wire::op::Authenticate;
    auth.params[key::ApplicationId] = options.appId;
    auth.params[key::AppVersion] = options.appVersion;
    auth.params[key::AuthValues] = Table{{Key{std::string("username")}, Value(options.username)},
                                         {Key{std::string("token")}, Value(options.token)}};
    // The thread owns a share of net and its own copies of the options and the encoded
    // authentication frame, so it does not read client fields that may change meanwhile.
    // Connecting uses blocking calls; the event loop starts only after the WebSocket handshake.
    thread_ = std::thread([net, options, first = wire::Encode(auth)] {
        // The status to report if something below throws. It changes around the TLS handshake, so
        // that certificate trouble can be told from a network failure.
        int failure = status::ExceptionOnConnect;
        try {
            tcp::resolver resolver(net->io);
            auto endpoints = resolver.resolve(options.host, std::to_string(options.port));
            const std::string host = options.host + ":" + std::to_string(options.port);
            if (options.tls) {
                net->ssl.emplace(asio::ssl::context::tls_client);
                net->ssl->set_verify_mode(asio::ssl::verify_peer);
                // Without a CA file the system's default trust store is used; with one,
                // certificates are checked against that file instead.
                if (options.caFile.empty())
                    net->ssl->set_default_verify_paths();
                else
                    net->ssl->load_verify_file(options.caFile);
                net->secure = std::make_unique<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>(
                    net->io, *net->ssl);
                auto& ws = *net->secure;
                beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(10));
                beast::get_lowest_layer(ws).connect(endpoints);
                beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true));
                // verify_peer alone checks the certificate chain; this callback also requires the
                // certificate to match the requested host.
                ws.next_layer().set_verify_callback(asio::ssl::host_name_verification(options.host));
                // Sends the host name in the TLS hello (SNI), which a server with several names
                // needs to pick the right certificate. It has to be set before the handshake.
                SSL_set_tlsext_host_name(ws.next_layer().native_handle(), options.host.c_str());
                failure = status::SecurityExceptionOnConnect;
                ws.next_layer().handshake(asio::ssl::stream_base::client);
                failure = status::ExceptionOnConnect;
                // From here the WebSocket layer applies its own timeouts, and a deadline left on
                // the TCP stream would interfere with them.
                beast::get_lowest_layer(ws).expires_never();
                ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
                // Accepts messages up to 1048576 bytes, the same limit Send puts on outgoing
                // frames.
                ws.read_message_max(1u << 20);
                // Encoded frames go out as binary messages; a text message would have to be valid
                // UTF-8.
                ws.binary(true);
                ws.handshake(host, wire::kRealtimePath);
            } else {
                net->plain = std::make_unique<websocket::stream<beast::tcp_stream>>(net->io);
                auto& ws = *net->plain;
                beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(10));
                beast::get_lowest_layer(ws).connect(endpoints);
                beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true));
                beast::get_lowest_layer(ws).expires_never();
                ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
                ws.read_message_max(1u << 20);
                ws.binary(true);
                ws.handshake(host, wire::kRealtimePath);
            }
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("room client: cannot connect: ") + e.what());
            // The loop is not entered on this path, so the failure goes straight to incoming_ and
            // finished lets StopNet skip its wait.
            net->Report(Incoming{Incoming::Kind::Failed, {}, failure});
            net->finished = true;
            return;
        }
        // Must come before Queue, which drops everything while open is false. Handlers posted by
        // Send during connecting run only inside io.run(), so the authentication frame is first on
        // the wire. Connected is pushed before the first read, so it precedes every frame in
        // incoming_.
        net->open = true;
        net->push(Incoming{Incoming::Kind::Connected, {}, 0});
        net->Queue(first);
        net->Read();
        net->io.run();
        net->finished = true;
    });
    return true;
}

// Closes the connection and waits for its thread. Call it without mutex_, which the thread may
// need for a last PushIncoming, and not from the network thread, which cannot join itself. Without
// a connection it does nothing.
void RealtimeClient::StopNet() {
    std::shared_ptr<Net> net;
    {
        std::lock_guard lock(outMutex_);
        net = net_;
    }
    if (!net) return;
    asio::post(net->io, [w = std::weak_ptr<Net>(net)] {
        if (auto n = w.lock()) n->Close(websocket::close_code::normal);
    });
    // The close handshake gets a moment; then the loop stops anyway.
    for (int i = 0; i < 100 && !net->finished; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Reached after at most about 100 waits of 10 ms, one second in all, or sooner once finished
    // is set. Stopping the loop makes run() return even if the peer has not answered the close.
    net->io.stop();
    if (thread_.joinable()) thread_.join();
    // net_ is cleared after the join, and frames held in the meantime are dropped so that they
    // cannot reach the next connection.
    std::lock_guard lock(outMutex_);
    net_.reset();
    held_.clear();
}

// Begins an orderly shutdown and returns at once. The state becomes Disconnecting here and
// Disconnected when Service applies the Closed or Failed message, so keep calling Service. Held
// frames are discarded, while frames already posted run ahead of the close and are written first.
void RealtimeClient::Disconnect() {
    std::vector<std::pair<ClientState, ClientState>> changes;
    {
        std::lock_guard lock(mutex_);
        if (state_ == ClientState::Disconnected || state_ == ClientState::PeerCreated) return;
        SetState(ClientState::Disconnecting, changes);
    }
    std::shared_ptr<Net> net;
    {
        std::lock_guard lock(outMutex_);
        net = net_;
        held_.clear();
    }
    if (net)
        asio::post(net->io, [w = std::weak_ptr<Net>(net)] {
            if (auto n = w.lock()) n->Close(websocket::close_code::normal);
        });
    if (listener_)
        for (auto [from, to] : changes) listener_->OnStateChanged(from, to);
}

// The caller must hold mutex_. Transitions are collected in changes so the caller can report them
// after unlocking; setting the current state again records nothing.
void RealtimeClient::SetState(ClientState s, std::vector<std::pair<ClientState, ClientState>>& changes) {
    if (s == state_) return;
    changes.emplace_back(state_, s);
    state_ = s;
}

ClientState RealtimeClient::State() const {
    std::lock_guard lock(mutex_);
    return state_;
}

// True once authentication has succeeded, so it covers the lobby, joining, joined and leaving
// states. An open socket still in Authenticating does not count.
bool RealtimeClient::IsConnected() const {
    const ClientState s = State();
    return s != ClientState::PeerCreated && s != ClientState::Disconnected &&
           s != ClientState::Disconnecting && s != ClientState::ConnectingToMasterserver &&
           s != ClientState::Authenticating;
}

// Checks the state as well because room_ stays filled during Leaving, until the server's reply
// arrives.
bool RealtimeClient::InRoom() const {
    std::lock_guard lock(mutex_);
    return room_.has_value() && state_ == ClientState::Joined;
}

// Returns a copy, so later events do not alter it. It can still hold a room while the state is
// Leaving, unlike InRoom().
std::optional<Room> RealtimeClient::CurrentRoom() const {
    std::lock_guard lock(mutex_);
    return room_;
}

int32_t RealtimeClient::LocalActorNr() const {
    std::lock_guard lock(mutex_);
    return actor_;
}

// Set by a successful authentication and not cleared on disconnect, so it still names the last
// user afterwards.
std::string RealtimeClient::UserId() const {
    std::lock_guard lock(mutex_);
    return userId_;
}

std::vector<RoomInfo> RealtimeClient::RoomList() const {
    std::lock_guard lock(mutex_);
    std::vector<RoomInfo> out;
    for (const auto& [n, r] : lobby_) out.push_back(r);
    return out;
}

// Encodes on the calling thread and hands the bytes over. True means held or posted, not
// delivered: Queue still drops the frame if the connection is not open or is closing by then.
bool RealtimeClient::Send(Frame frame) {
    frame.kind = FrameKind::Request;
    std::string bytes = wire::Encode(frame);
    // A frame of exactly 1048576 bytes passes; one byte more is refused.
    if (bytes.size() > (1u << 20)) return false;
    std::lock_guard lock(outMutex_);
    auto net = net_;
    if (!net) return false;
    if (holdOutgoing_) {
        held_.push_back(std::move(bytes));
        return true;
    }
    // Handlers hold the network side weakly: the loop lives inside it, so a strong hold would be a cycle.
    asio::post(net->io, [w = std::weak_ptr<Net>(net), bytes = std::move(bytes)]() mutable {
        if (auto n = w.lock()) n->Queue(std::move(bytes));
    });
    return true;
}

bool RealtimeClient::SendInRoom(Frame frame) {
    {
        std::lock_guard lock(mutex_);
        if (state_ != ClientState::Joined || !room_) return false;
    }
    return Send(std::move(frame));
}

bool RealtimeClient::OpJoinLobby() {
    {
        std::lock_guard lock(mutex_);
        if (state_ != ClientState::ConnectedToMasterserver) return false;
        // Remembers the wish and not just the state, since entering a room replaces JoinedLobby.
        // Apply uses it to return to the lobby after a room is left or a join fails.
        lobbyWanted_ = true;
    }
    Frame f;
    f.code = wire::op::JoinLobby;
    return Send(f);
}

bool RealtimeClient::OpLeaveLobby() {
    {
        std::lock_guard lock(mutex_);
        if (state_ != ClientState::JoinedLobby) return false;
        lobbyWanted_ = false;
    }
    Frame f;
    f.code = wire::op::LeaveLobby;
    return Send(f);
}

namespace {
// An empty nickname leaves the key out instead of sending an empty text.
Table ActorProps(const std::string& nickname) {
    Table t;
    if (!nickname.empty()) t[wire::actorkey::Nickname] = nickname;
    return t;
}
}  // namespace

// Moves to Joining at once, so a second create or join is refused until the reply. room_ is filled
// from that reply, not from these arguments, and a refusal makes Apply restore the earlier state.
bool RealtimeClient::OpCreateRoom(const std::string& name, const Table& props, int32_t maxPlayers,
                                  const std::vector<std::string>& lobbyKeys, const std::string& password,
                                  const std::string& nickname) {
    std::vector<std::pair<ClientState, ClientState>> changes;
    {
        std::lock_guard lock(mutex_);
        if (state_ != ClientState::ConnectedToMasterserver && state_ != ClientState::JoinedLobby)
            return false;
        SetState(ClientState::Joining, changes);
    }
    Table t = props;
    // Written after props is copied, so the explicit arguments win over the same keys in props.
    t[wire::roomkey::MaxPlayers] = maxPlayers;
    wire::Array keys;
    for (const auto& k : lobbyKeys) keys.push_back(k);
    t[wire::roomkey::LobbyKeys] = std::move(keys);
    Frame f;
    f.code = wire::op::CreateRoom;
    f.params[key::RoomName] = name;
    f.params[key::RoomProperties] = std::move(t);
    f.params[key::ActorProperties] = ActorProps(nickname);
    if (!password.empty()) f.params[key::Password] = password;
    const bool sent = Send(std::move(f));
    // The listener is told after Send, so a request it makes from the callback is queued behind
    // this one.
    if (listener_)
        for (auto [from, to] : changes) listener_->OnStateChanged(from, to);
    return sent;
}

bool RealtimeClient::OpJoinRoom(const std::string& name, const std::string& password, bool rejoinOnly,
                                const std::string& nickname) {
    std::vector<std::pair<ClientState, ClientState>> changes;
    {
        std::lock_guard lock(mutex_);
        if (state_ != ClientState::ConnectedToMasterserver && state_ != ClientState::JoinedLobby)
            return false;
        SetState(ClientState::Joining, changes);
    }
    Frame f;
    f.code = wire::op::JoinRoom;
    f.params[key::RoomName] = name;
    f.params[key::ActorProperties] = ActorProps(nickname);
    if (!password.empty()) f.params[key::Password] = password;
    if (rejoinOnly) f.params[key::RejoinOnly] = true;
    const bool sent = Send(std::move(f));
    if (listener_)
        for (auto [from, to] : changes) listener_->OnStateChanged(from, to);
    return sent;
}

// Keeps room_ until the reply, when Apply clears it whatever the return code. Leaving also stops
// further SendInRoom calls in the meantime.
bool RealtimeClient::OpLeaveRoom(bool becomeInactive) {
    std::vector<std::pair<ClientState, ClientState>> changes;
    {
        std::lock_guard lock(mutex_);
        if (state_ != ClientState::Joined) return false;
        SetState(ClientState::Leaving, changes);
    }
    Frame f;
    f.code = wire::op::LeaveRoom;
    if (becomeInactive) f.params[key::IsInactive] = true;
    const bool sent = Send(std::move(f));
    if (listener_)
        for (auto [from, to] : changes) listener_->OnStateChanged(from, to);
    return sent;
}

// Merges text-keyed properties, where a null value removes the key: {a:1, b:2} changed by {a:null,
// c:3} becomes {b:2, c:3}. Byte keys are skipped because they are built-in settings, kept as
// fields of Room and Player.
void RealtimeClient::ApplyProps(Table& target, const Table& changes) {
    for (const auto& [k, v] : changes) {
        if (!std::holds_alternative<std::string>(k)) continue;
        if (v.IsNull())
            target.erase(k);
        else
            target[k] = v;
    }
}

bool RealtimeClient::OpSetRoomProperties(const Table& props, const Table& expected, bool webForward) {
    {
        std::lock_guard lock(mutex_);
        if (state_ != ClientState::Joined || !room_) return false;
        // Without expected values the change shows locally at once. With them the server decides
        // whether it applies, so the local copy waits for the PropertiesChanged event.
        if (expected.empty()) ApplyProps(room_->props, props);
    }
    Frame f;
    f.code = wire::op::SetProperties;
    f.params[key::Properties] = props;
    if (!expected.empty()) f.params[key::ExpectedValues] = expected;
    if (webForward) f.params[key::WebFlags] = int32_t{1};
    return Send(std::move(f));
}

// Updates the local player's copy immediately and then tells the server. TargetActorNr is what
// marks this as a player change; Apply reads a missing or zero target as the room.
bool RealtimeClient::OpSetLocalPlayerProperties(const Table& props, bool webForward) {
    int32_t actor = 0;
    {
        std::lock_guard lock(mutex_);
        if (state_ != ClientState::Joined || !room_) return false;
        actor = actor_;
        auto it = room_->players.find(actor);
        if (it != room_->players.end()) {
            ApplyProps(it->second.props, props);
            // The nickname uses a byte key, which ApplyProps skips, so it is copied separately.
            auto nick = props.find(wire::actorkey::Nickname);
            if (nick != props.end() && nick->second.Is<std::string>())
                it->second.nickname = *nick->second.Get<std::string>();
        }
    }
    Frame f;
    f.code = wire::op::SetProperties;
    f.params[key::Properties] = props;
    f.params[key::TargetActorNr] = actor;
    if (webForward) f.params[key::WebFlags] = int32_t{1};
    return Send(std::move(f));
}

// IsOpen is a byte key, so Room::open keeps its old value until the PropertiesChanged event
// reaches ApplyRoomSettings. The visibility, lobby-key and master setters below work the same way.
bool RealtimeClient::OpSetOpen(bool open) {
    return OpSetRoomProperties(Table{{Key{wire::roomkey::IsOpen}, Value(open)}});
}

bool RealtimeClient::OpSetVisible(bool visible) {
    return OpSetRoomProperties(Table{{Key{wire::roomkey::IsVisible}, Value(visible)}});
}

bool RealtimeClient::OpSetLobbyKeys(const std::vector<std::string>& keys) {
    wire::Array a;
    for (const auto& k : keys) a.push_back(k);
    return OpSetRoomProperties(Table{{Key{wire::roomkey::LobbyKeys}, Value(std::move(a))}});
}

bool RealtimeClient::OpSetMaster(int32_t actorNr) {
    return OpSetRoomProperties(Table{{Key{wire::roomkey::MasterActor}, Value(actorNr)}});
}

// Refuses codes above MaxCustom, and fails outside a joined room through SendInRoom.
bool RealtimeClient::OpRaiseEvent(uint8_t code, const Value& data, bool toAll, bool webForward) {
    if (code > wire::ev::MaxCustom) return false;
    Frame f;
    f.code = wire::op::RaiseEvent;
    f.params[key::EventCode] = int32_t{code};
    f.params[key::Data] = data;
    f.params[key::ReceiverGroup] = toAll ? wire::receivers::All : wire::receivers::Others;
    if (webForward) f.params[key::WebFlags] = int32_t{1};
    return SendInRoom(std::move(f));
}

bool RealtimeClient::OpWebRpc(const std::string& name, const Value& params) {
    if (!IsConnected()) return false;
    Frame f;
    f.code = wire::op::WebRpc;
    f.params[key::RpcName] = name;
    f.params[key::RpcParams] = params;
    return Send(std::move(f));
}

// The reply carries results by position and is read against the saved ids, so wait for one reply
// before asking again.
bool RealtimeClient::OpFindFriends(const std::vector<std::string>& userIds) {
    if (!IsConnected()) return false;
    wire::Array ids;
    for (const auto& id : userIds) ids.push_back(id);
    {
        std::lock_guard lock(mutex_);
        friendRequest_ = userIds;
    }
    Frame f;
    f.code = wire::op::FindFriends;
    f.params[key::FriendIds] = std::move(ids);
    return Send(std::move(f));
}

namespace {

// Splits one actor table: text keys become custom properties, known byte keys fill fields, and
// other byte keys are ignored.
Player PlayerFrom(const Table& t) {
    Player p;
    for (const auto& [k, v] : t) {
        if (const auto* s = std::get_if<std::string>(&k)) {
            p.props[*s] = v;
            continue;
        }
        // std::get throws on the wrong alternative; the text case has already been handled above.
        const uint8_t b = std::get<uint8_t>(k);
        if (b == wire::actorkey::ActorNr)
            p.nr = static_cast<int32_t>(wire::AsInteger(&v).value_or(0));
        else if (b == wire::actorkey::Nickname)
            p.nickname = wire::AsString(&v).value_or("");
        else if (b == wire::actorkey::UserId)
            p.userId = wire::AsString(&v).value_or("");
        else if (b == wire::actorkey::IsInactive)
            p.inactive = wire::AsBool(&v).value_or(false);
    }
    return p;
}

// Changes only the settings present in the table, so it serves both a full set on joining and a
// partial update. A value of the wrong type falls back to a default: 0 for numbers, true for open
// and visible.
void ApplyRoomSettings(Room& room, const Table& t) {
    for (const auto& [k, v] : t) {
        const auto* b = std::get_if<uint8_t>(&k);
        if (!b) continue;
        if (*b == wire::roomkey::MaxPlayers)
            room.maxPlayers = static_cast<int32_t>(wire::AsInteger(&v).value_or(0));
        else if (*b == wire::roomkey::IsOpen)
            room.open = wire::AsBool(&v).value_or(true);
        else if (*b == wire::roomkey::IsVisible)
            room.visible = wire::AsBool(&v).value_or(true);
        else if (*b == wire::roomkey::MasterActor)
            room.masterActor = static_cast<int32_t>(wire::AsInteger(&v).value_or(0));
        else if (*b == wire::roomkey::LobbyKeys && v.Is<wire::Array>()) {
            // The list is replaced as a whole, not merged; entries that are not text are left out.
            room.lobbyKeys.clear();
            for (const Value& s : *v.Get<wire::Array>())
                if (auto text = wire::AsString(&s)) room.lobbyKeys.push_back(*text);
        }
    }
}

RoomInfo InfoFrom(const Table& t) {
    namespace lk = wire::lobbykey;
    RoomInfo r;
    // Yields null for a missing key, so the fields below can be read without separate lookups.
    auto get = [&t](uint8_t k) -> const Value* {
        auto it = t.find(k);
        return it == t.end() ? nullptr : &it->second;
    };
    r.name = wire::AsString(get(lk::Name)).value_or("");
    r.maxPlayers = static_cast<int32_t>(wire::AsInteger(get(lk::MaxPlayers)).value_or(0));
    r.playerCount = static_cast<int32_t>(wire::AsInteger(get(lk::PlayerCount)).value_or(0));
    r.removed = wire::AsBool(get(lk::Removed)).value_or(false);
    if (const Value* p = get(lk::Properties); p && p->Is<Table>()) r.props = *p->Get<Table>();
    return r;
}

}  // namespace

// Applies what has arrived and runs the listener callbacks on the calling thread. Messages that
// arrive while the batch is being worked on wait for the next call.
void RealtimeClient::Service() {
    std::deque<Incoming> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock brief, so the network thread is not held up by callbacks, and
        // leaves Apply free to take mutex_.
        batch.swap(incoming_);
    }
    for (const Incoming& in : batch) {
        // Set before Apply so that callbacks see the arrival time of the message they are
        // handling.
        receivedAt_ = in.arrived;
        Apply(in);
    }
    // Sends frames held so far, including those the callbacks just produced, even while holding is
    // on.
    SendOutgoingCommands();
}

// Updates the state under mutex_ and gathers callbacks in changes and calls, which run after
// unlocking so the listener can call back into the client. State changes are reported first, then
// the status, response or event, so a callback finds the new state in place.
void RealtimeClient::Apply(const Incoming& in) {
    std::vector<std::pair<ClientState, ClientState>> changes;
    std::vector<std::function<void()>> calls;
    RealtimeListener* l = listener_;
    bool closeNow = false;
    {
        std::lock_guard lock(mutex_);
        switch (in.kind) {
            case Incoming::Kind::Connected:
                SetState(ClientState::Authenticating, changes);
                if (l) calls.push_back([l] { l->OnStatusChanged(status::Connect); });
                break;
            case Incoming::Kind::Failed:
            case Incoming::Kind::Closed: {
                // A failed attempt and a lost connection end alike: room, actor number and lobby
                // are dropped, and Connect becomes possible again.
                room_.reset();
                actor_ = 0;
                lobby_.clear();
                SetState(ClientState::Disconnected, changes);
                const int s = in.status;
                if (l) calls.push_back([l, s] { l->OnStatusChanged(s); });
                break;
            }
            case Incoming::Kind::Frame: {
                const Frame& f = in.frame;
                if (f.kind == FrameKind::Response) {
                    const bool ok = f.returnCode == wire::rc::Ok;
                    switch (f.code) {
                        case wire::op::Authenticate:
                            if (ok) {
                                // If the server sends no user id, the name used to sign in stands
                                // in for it.
                                userId_ = wire::AsString(f.Param(key::UserId)).value_or(options_.username);
                                SetState(ClientState::ConnectedToMasterserver, changes);
                            } else {
                                // Only noted here, because Disconnect() takes mutex_. It runs
                                // last, so the listener gets the failed response before the state
                                // turns to Disconnecting.
                                closeNow = true;
                            }
                            break;
                        case wire::op::JoinLobby:
                            if (ok) SetState(ClientState::JoinedLobby, changes);
                            break;
                        case wire::op::LeaveLobby:
                            if (ok) SetState(ClientState::ConnectedToMasterserver, changes);
                            break;
                        case wire::op::CreateRoom:
                        case wire::op::JoinRoom:
                            if (ok) {
                                Room room;
                                room.name = wire::AsString(f.Param(key::RoomName)).value_or("");
                                if (const Value* p = f.Param(key::RoomProperties); p && p->Is<Table>()) {
                                    // Both calls read the same table: ApplyProps takes the text
                                    // keys and ApplyRoomSettings the byte keys.
                                    ApplyProps(room.props, *p->Get<Table>());
                                    ApplyRoomSettings(room, *p->Get<Table>());
                                }
                                if (const Value* a = f.Param(key::ActorList); a && a->Is<wire::Array>())
                                    for (const Value& v : *a->Get<wire::Array>())
                                        if (v.Is<Table>()) {
                                            Player p = PlayerFrom(*v.Get<Table>());
                                            room.players[p.nr] = p;
                                        }
                                // Comes after the settings, so this parameter overrides any
                                // MasterActor found among the room properties.
                                room.masterActor = static_cast<int32_t>(
                                    wire::AsInteger(f.Param(key::MasterActorNr)).value_or(0));
                                actor_ =
                                    static_cast<int32_t>(wire::AsInteger(f.Param(key::ActorNr)).value_or(0));
                                room_ = std::move(room);
                                SetState(ClientState::Joined, changes);
                            } else {
                                // A refused create or join goes back to where the player was: the
                                // lobby if it was wanted, otherwise the master server.
                                SetState(lobbyWanted_ ? ClientState::JoinedLobby
                                                      : ClientState::ConnectedToMasterserver,
                                         changes);
                            }
                            break;
                        case wire::op::LeaveRoom:
                            room_.reset();
                            actor_ = 0;
                            SetState(ClientState::ConnectedToMasterserver, changes);
                            if (lobbyWanted_) {
                                Frame again;
                                again.code = wire::op::JoinLobby;
                                // Sent directly because OpJoinLobby would lock mutex_ again. Send
                                // takes just outMutex_, which fits the lock order. The state
                                // becomes JoinedLobby when the reply arrives.
                                Send(std::move(again));
                            }
                            break;
                        case wire::op::FindFriends:
                            if (ok && l) {
                                std::vector<FriendInfo> friends;
                                const Value* on = f.Param(key::FriendOnline);
                                const Value* rooms = f.Param(key::FriendRooms);
                                const auto* onA = on ? on->Get<wire::Array>() : nullptr;
                                const auto* roomA = rooms ? rooms->Get<wire::Array>() : nullptr;
                                // Pairs ids with results by index. With three ids asked and two
                                // results returned, the third entry keeps FriendInfo's default
                                // online and room values.
                                for (size_t i = 0; i < friendRequest_.size(); ++i) {
                                    FriendInfo fi;
                                    fi.userId = friendRequest_[i];
                                    if (onA && i < onA->size())
                                        fi.online = wire::AsBool(&(*onA)[i]).value_or(false);
                                    if (roomA && i < roomA->size())
                                        fi.room = wire::AsString(&(*roomA)[i]).value_or("");
                                    friends.push_back(fi);
                                }
                                calls.push_back([l, friends] { l->OnFriendListUpdate(friends); });
                            }
                            break;
                        default:
                            break;
                    }
                    // The frame is copied into the closure, and responses with codes not handled
                    // above are passed on too.
                    if (l) calls.push_back([l, f] { l->OnOperationResponse(f); });
                    break;
                }
                if (f.kind != FrameKind::Event) break;
                switch (f.code) {
                    case wire::ev::Join:
                        if (room_) {
                            if (const Value* a = f.Param(key::ActorProperties); a && a->Is<Table>()) {
                                Player p = PlayerFrom(*a->Get<Table>());
                                // Assigning by actor number also covers a returning player, whose
                                // old entry, inactive flag included, is replaced.
                                room_->players[p.nr] = p;
                            }
                            if (auto m = wire::AsInteger(f.Param(key::MasterActorNr)))
                                room_->masterActor = static_cast<int32_t>(*m);
                        }
                        break;
                    case wire::ev::Leave:
                        if (room_) {
                            const auto nr =
                                static_cast<int32_t>(wire::AsInteger(f.Param(key::ActorNr)).value_or(0));
                            // An inactive player keeps a place in the room and is just flagged;
                            // otherwise the entry is removed.
                            if (wire::AsBool(f.Param(key::IsInactive)).value_or(false)) {
                                auto it = room_->players.find(nr);
                                if (it != room_->players.end()) it->second.inactive = true;
                            } else {
                                room_->players.erase(nr);
                            }
                            if (auto m = wire::AsInteger(f.Param(key::MasterActorNr)))
                                room_->masterActor = static_cast<int32_t>(*m);
                        }
                        break;
                    case wire::ev::PropertiesChanged:
                        if (room_) {
                            const Value* p = f.Param(key::Properties);
                            const Table* t = p ? p->Get<Table>() : nullptr;
                            // Target 0, or no target, means the room itself; 3 means the player
                            // with actor number 3, and is ignored if that player is unknown.
                            const auto target = static_cast<int32_t>(
                                wire::AsInteger(f.Param(key::TargetActorNr)).value_or(0));
                            if (t && target == 0) {
                                ApplyProps(room_->props, *t);
                                ApplyRoomSettings(*room_, *t);
                            } else if (t) {
                                auto it = room_->players.find(target);
                                if (it != room_->players.end()) {
                                    ApplyProps(it->second.props, *t);
                                    auto nick = t->find(wire::actorkey::Nickname);
                                    if (nick != t->end())
                                        it->second.nickname = wire::AsString(&nick->second).value_or("");
                                }
                            }
                        }
                        break;
                    case wire::ev::RoomList:
                    case wire::ev::RoomListUpdate: {
                        std::vector<RoomInfo> removed;
                        // RoomList is a full listing and starts afresh, while RoomListUpdate
                        // changes just the rooms it names.
                        if (f.code == wire::ev::RoomList) lobby_.clear();
                        if (const Value* list = f.Param(key::RoomList); list && list->Is<wire::Array>())
                            for (const Value& v : *list->Get<wire::Array>()) {
                                if (!v.Is<Table>()) continue;
                                RoomInfo info = InfoFrom(*v.Get<Table>());
                                if (info.removed) {
                                    lobby_.erase(info.name);
                                    removed.push_back(info);
                                } else {
                                    lobby_[info.name] = info;
                                }
                            }
                        // The listener gets the whole lobby plus the rooms just removed. With A
                        // and B known, an update that adds C and removes B reports A, C and B, the
                        // last with removed set, so receivers must check that flag.
                        std::vector<RoomInfo> all;
                        for (const auto& [n, r] : lobby_) all.push_back(r);
                        all.insert(all.end(), removed.begin(), removed.end());
                        if (l) calls.push_back([l, all] { l->OnRoomListUpdate(all); });
                        break;
                    }
                    default:
                        break;
                }
                // Room lists have their own callback and are kept out of OnEvent. Other events
                // reach the listener even when no room is held.
                if (l && f.code != wire::ev::RoomList && f.code != wire::ev::RoomListUpdate)
                    calls.push_back([l, f] { l->OnEvent(f); });
                break;
            }
        }
    }
    if (l)
        for (auto [from, to] : changes) l->OnStateChanged(from, to);
    for (auto& c : calls) c();
    if (closeNow) Disconnect();
}

}  // namespace realtime
