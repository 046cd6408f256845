/*
 * Runs HTTP requests side by side on one libcurl multi handle, without a thread of its own. Send
 * sets up a Transfer and files it in running under its easy handle; Poll moves all transfers on,
 * takes out the finished ones and calls their callbacks. Requests that cannot start wait in
 * refused, and their callbacks run from Poll too. No lock guards this state, so Send and Poll must
 * not overlap.
 */
#include "platform/http/HttpClient.h"

#include <deque>
#include <mutex>

#include "platform/http/CurlLibrary.h"

namespace platform {

namespace {

// The set-up is process-wide, so all clients share one flag.
void EnsureGlobalInit(const CurlApi& curl) {
    static std::once_flag once;
    std::call_once(once, [&curl] { curl.global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl hands over the body in pieces, so each is appended. Returning another count than it
// passed would abort the transfer.
size_t Collect(char* data, size_t size, size_t n, void* user) {
    static_cast<std::string*>(user)->append(data, size * n);
    return size * n;
}

bool AllowedUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

struct HttpClient::Impl {
    struct Transfer {
        uint64_t id = 0;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        // libcurl keeps only a pointer to the post body, so it must live, unchanged, as long as
        // the easy handle.
        std::string body;
        HttpResponse response;
        Done done;
    };
    std::string caFile;
    CURLM* multi = nullptr;
    uint64_t nextId = 1;
    // Held by pointer because libcurl writes into response.body: the Transfer must keep its
    // address when it moves between containers.
    std::map<CURL*, std::unique_ptr<Transfer>> running;
    std::deque<std::pair<Done, HttpResponse>> refused;  // answered at the next Poll, never inside Send
    bool opened = false;

    // The library at the first request, not at the client's making: a client made at start-up does not
    // wait for it to be opened.
    bool Open() {
        if (!opened) {
            // Set before the attempt, so a failure is final for this client and later requests are
            // refused without another try.
            opened = true;
            if (const CurlApi* curl = Curl()) {
                EnsureGlobalInit(*curl);
                multi = curl->multi_init();
            }
        }
        return multi != nullptr;
    }

    // Unfinished requests end without their callbacks. Each easy handle leaves the multi handle
    // before its own cleanup, and the header list is freed only after the handle that uses it.
    ~Impl() {
        if (multi == nullptr) return;
        // Not null here, since multi is only ever made through this table.
        const CurlApi& curl = *Curl();
        for (auto& [easy, t] : running) {
            curl.multi_remove_handle(multi, easy);
            curl.easy_cleanup(easy);
            curl.slist_free_all(t->headers);
        }
        curl.multi_cleanup(multi);
    }
};

HttpClient::HttpClient(std::string caFile) : impl_(std::make_unique<Impl>()) {
    impl_->caFile = std::move(caFile);
}

HttpClient::~HttpClient() = default;

uint64_t HttpClient::Send(HttpRequest request, Done done) {
    const uint64_t id = impl_->nextId++;
    const bool allowed = AllowedUrl(request.url);
    // The address is tested first, so a forbidden one does not open the library.
    if (!allowed || !impl_->Open()) {
        HttpResponse r;
        r.error = allowed ? "libcurl is not available" : "only http and https addresses are allowed";
        impl_->refused.emplace_back(std::move(done), std::move(r));
        return id;
    }
    const CurlApi& curl = *Curl();
    auto t = std::make_unique<Impl::Transfer>();
    t->id = id;
    t->done = std::move(done);
    t->body = std::move(request.body);
    CURL* e = curl.easy_init();
    t->easy = e;
    // libcurl copies text options such as this one, so the request may go away when Send returns.
    curl.easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which is unsafe with several threads.
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &Collect);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, &t->response.body);
    if (!impl_->caFile.empty()) curl.easy_setopt(e, CURLOPT_CAINFO, impl_->caFile.c_str());
    if (request.method == "POST") {
        curl.easy_setopt(e, CURLOPT_POST, 1L);
        curl.easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
        // With an explicit size a body that contains zero bytes is sent whole; otherwise libcurl
        // would measure it as a C string.
        curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
    } else if (request.method != "GET") {
        curl.easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    for (const auto& [k, v] : request.headers)
        t->headers = curl.slist_append(t->headers, (k + ": " + v).c_str());
    // No "Expect: 100-continue" round trip for small bodies.
    t->headers = curl.slist_append(t->headers, "Expect:");
    curl.easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    // This only registers the transfer; the connection is driven by Poll.
    curl.multi_add_handle(impl_->multi, e);
    impl_->running.emplace(e, std::move(t));
    return id;
}

void HttpClient::Poll() {
    while (!impl_->refused.empty()) {
        auto [done, r] = std::move(impl_->refused.front());
        // Removed before its callback runs, because that callback may call Send and add to this
        // queue. An entry added so is answered in this same loop.
        impl_->refused.pop_front();
        if (done) done(r);
    }
    if (impl_->multi == nullptr) return;
    const CurlApi& curl = *Curl();
    int still = 0;
    curl.multi_perform(impl_->multi, &still);
    int left = 0;
    std::vector<std::unique_ptr<Impl::Transfer>> finished;
    while (CURLMsg* msg = curl.multi_info_read(impl_->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = impl_->running.find(msg->easy_handle);
        if (it == impl_->running.end()) continue;
        std::unique_ptr<Impl::Transfer> t = std::move(it->second);
        impl_->running.erase(it);
        // Copied now, because the message does not outlive the removal of its handle below.
        const CURLcode code = msg->data.result;
        // Any complete HTTP answer counts as success here: a 404 arrives with status 404 and no
        // error text.
        if (code == CURLE_OK) {
            curl.easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->response.status);
        } else {
            t->response.status = 0;
            // Part of a body may have come before the failure; it is cleared so that status 0 goes
            // with an empty body.
            t->response.body.clear();
            t->response.error = curl.easy_strerror(code);
            t->response.refused = code == CURLE_COULDNT_CONNECT;
            t->response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        }
        curl.multi_remove_handle(impl_->multi, t->easy);
        curl.easy_cleanup(t->easy);
        curl.slist_free_all(t->headers);
        t->easy = nullptr;
        t->headers = nullptr;
        finished.push_back(std::move(t));
    }
    // Completions run after the bookkeeping, so one may send a new request.
    for (auto& t : finished)
        if (t->done) t->done(t->response);
}

// A finished request has already left running when its callback runs, so it is not counted there.
size_t HttpClient::Pending() const {
    return impl_->running.size() + impl_->refused.size();
}

}  // namespace platform
