/*
 * Turns the command line into a ParsedArgs that carries either filled-in settings or an exit code
 * with text to print. One pass over the arguments takes the plain flags first, then the options
 * with a value, where numbers go through a strict range check and some strings through a name or
 * prefix check. The first bad argument ends the parse with the reason and the usage text in err.
 * Once the pass is through, the data folder and the PostgreSQL connection fall back to the
 * environment. Options are checked one by one, not against each other.
 */
#include "server/Settings.h"

#include <charconv>
#include <cstdlib>

namespace server {

// The game build's application id; not a secret, the token key is.
constexpr const char* kDefaultAppId = "3f0c1a52-7d4e-4b8a-9c21-5e6f7a8b9c0d";

// The defaults quoted here are typed by hand and repeat the initialisers of ServerSettings and the
// fallbacks in ParseArgs, so a changed default must be changed in this text too. Units can differ:
// --idle-exit speaks of 600 seconds where the setting holds 600000 milliseconds.
std::string Usage() {
    return "Usage: gameserver [options]\n"
           "Serves the game's online services on one port: HTTP/1.1 (GET /health) and the room service\n"
           "over WebSocket at /realtime.\n"
           "\n"
           "  --address ADDR          address to listen on (default 127.0.0.1); any other than loopback\n"
           "                          needs --tls-cert and --tls-key\n"
           "  --port N                port (default 7750; 0 picks a free one, printed at start)\n"
           "  --data DIR              data folder (default $XDG_DATA_HOME or ~/.local/share, then\n"
           "                          area-control-game/server); the server writes only there: the lock\n"
           "                          \"gameserver.lock\", the token key \"room-token.key\" and, with the\n"
           "                          SQLite store, \"gameserver.sqlite\"; the web services' reports,\n"
           "                          analytics and received forms in \"webservices.sqlite\"\n"
           "  --store sqlite|postgresql  where rooms are kept (default sqlite)\n"
           "  --pg CONNINFO           PostgreSQL connection string (default $GAMESERVER_PG, else the\n"
           "                          libpq environment)\n"
           "  --tls-cert FILE         PEM certificate chain; serves TLS only\n"
           "  --tls-key FILE          PEM private key\n"
           "  --app-id ID             application id the clients must present\n"
           "  --token-key FILE        room token key (default room-token.key in the data folder, made when\n"
           "                          missing)\n"
           "  --pbkdf2-iterations N   room password hash cost (default 200000)\n"
           "  --account-hash-iterations N  account password hash cost (default 600000)\n"
           "  --chat-app-id ID        also issue tokens for this chat application id\n"
           "  --allow-custom-ids      accept custom-id logins (off by default)\n"
           "  --rate N                messages per second a connection may send (default 100)\n"
           "  --empty-room-ttl MS     how long a room without active members stays loaded (default 60000)\n"
           "  --content DIR           the maker's web services' content: version.json, promotions.json,\n"
           "                          posts.json and pictures/ (default: server/content in the source tree)\n"
           "  --online-state N        online play state of every version answer: 0 unknown, 1 available,\n"
           "                          2 update in progress, 3 breakdown, 4 update required (default 1)\n"
           "  --embedded              started by the game: loopback only, stops when the game is gone or\n"
           "                          after --idle-exit seconds without a request or a connection\n"
           "  --idle-exit S           idle time before an embedded server stops (default 600)\n"
           "  --public-url URL        how players reach this server, for the recovery mail's link\n"
           "                          (default http://ADDR:PORT)\n"
           "  --smtp-url URL          relay for the recovery mail (smtp://host:port or smtps://host:port);\n"
           "                          without it mail stays in the outbox table\n"
           "  --smtp-from ADDR        sender of the recovery mail (default gameserver@localhost)\n"
           "  --smtp-credentials FILE a file holding the relay's \"user:password\" (then TLS is required)\n"
           "  --smtp-ca FILE          certificate authority for the relay\n"
           "  --stage-times           on stopping, print to standard output where frames spent their time\n"
           "                          inside the server (for the load bench)\n"
           "  --help                  this text\n";
}

namespace {

// Succeeds only if the whole text is one decimal number within lo and hi, both included.
// from_chars skips no leading space or plus sign and reports overflow through ec; comparing p with
// the end rejects "80x", although 80 was read from it. Empty text fails as well. out may already
// be written when the result is false, so use it only after true.
bool ToInt(const std::string& s, long long lo, long long hi, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= lo && out <= hi;
}

// A variable that is set but empty counts as unset. With HOME=/home/u and no XDG_DATA_HOME the
// result is /home/u/.local/share/area-control-game/server; with neither, the path is relative to
// the working directory. The folder is only named here, not created.
std::string DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = ".";
    return base + "/area-control-game/server";
}

}  // namespace

// Expects args without the program name, since index 0 is already read as an option. When an
// option is repeated, the last value wins.
ParsedArgs ParseArgs(const std::vector<std::string>& args) {
    ParsedArgs r;
    ServerSettings& s = r.settings;
    s.appId = kDefaultAppId;
    // Records that --pg was given at all, which an empty pgConnection can't show: --pg "" keeps
    // the empty string, and so the libpq environment, instead of taking GAMESERVER_PG.
    bool pgGiven = false;
    // Returns a copy of r, so each check can report and leave ParseArgs in one statement. Settings
    // read before the error stay in that copy; callers should go by exitCode.
    auto fail = [&r](const std::string& why) {
        r.exitCode = 2;
        r.err = "gameserver: " + why + "\n" + Usage();
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Ends the parse at once: arguments after --help are not looked at, while an error before
        // it has already returned.
        if (a == "--help" || a == "-h") {
            r.exitCode = 0;
            r.out = Usage();
            return r;
        }
        // Flags must be handled before the table below, because everything that gets past it
        // consumes the next argument as its value.
        if (a == "--embedded") {
            s.embedded = true;
            continue;
        }
        if (a == "--allow-custom-ids") {
            s.customIds = true;
            continue;
        }
        if (a == "--stage-times") {
            s.stageTimes = true;
            continue;
        }
        // A new option with a value needs its name here and a branch in the chain below. With the
        // branch alone it is refused as unknown; with the name alone its value is accepted and
        // dropped.
        static const char* withValue[] = {"--address",
                                          "--port",
                                          "--data",
                                          "--store",
                                          "--pg",
                                          "--tls-cert",
                                          "--tls-key",
                                          "--app-id",
                                          "--token-key",
                                          "--pbkdf2-iterations",
                                          "--rate",
                                          "--empty-room-ttl",
                                          "--account-hash-iterations",
                                          "--chat-app-id",
                                          "--content",
                                          "--online-state",
                                          "--idle-exit",
                                          "--public-url",
                                          "--smtp-url",
                                          "--smtp-from",
                                          "--smtp-credentials",
                                          "--smtp-ca"};
        bool known = false;
        for (const char* w : withValue) known = known || a == w;
        if (!known) return fail("unknown option " + a);
        // rfind with position 0 is a prefix test. In "--data --port 80" it reports the missing
        // folder instead of taking "--port" as one; a single dash passes, so "-5" reaches the
        // range check.
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return fail("missing value for " + a);
        // Steps over the value, so the loop's own increment lands on the next option.
        const std::string& v = args[++i];
        long long n = 0;
        if (a == "--address")
            s.address = v;
        else if (a == "--port") {
            // The range makes the cast to uint16_t lossless.
            if (!ToInt(v, 0, 65535, n)) return fail("bad port " + v);
            s.port = static_cast<uint16_t>(n);
        } else if (a == "--data")
            s.dataDir = v;
        else if (a == "--store") {
            if (v != "sqlite" && v != "postgresql") return fail("unknown store " + v);
            s.store = v;
        } else if (a == "--pg") {
            s.pgConnection = v;
            pgGiven = true;
        } else if (a == "--tls-cert")
            s.tlsCert = v;
        else if (a == "--tls-key")
            s.tlsKey = v;
        else if (a == "--app-id")
            s.appId = v;
        else if (a == "--token-key")
            s.tokenKeyFile = v;
        else if (a == "--pbkdf2-iterations") {
            // The upper limit fits an int, so the cast below keeps the value.
            if (!ToInt(v, 1000, 10'000'000, n)) return fail("bad iteration count " + v);
            s.pbkdf2Iterations = static_cast<int>(n);
        } else if (a == "--account-hash-iterations") {
            if (!ToInt(v, 1000, 10'000'000, n)) return fail("bad iteration count " + v);
            s.accountHashIterations = static_cast<int>(n);
        } else if (a == "--chat-app-id")
            s.chatAppId = v;
        else if (a == "--content")
            s.contentDir = v;
        else if (a == "--online-state") {
            if (!ToInt(v, 0, 4, n)) return fail("bad online state " + v);
            s.onlineState = static_cast<int>(n);
        } else if (a == "--rate") {
            if (!ToInt(v, 1, 100000, n)) return fail("bad rate " + v);
            s.messagesPerSecond = static_cast<int>(n);
        } else if (a == "--empty-room-ttl") {
            // Up to one day in milliseconds; zero is accepted.
            if (!ToInt(v, 0, 86'400'000, n)) return fail("bad time " + v);
            s.emptyRoomTtlMs = n;
        } else if (a == "--public-url") {
            if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0) return fail("bad address " + v);
            s.publicUrl = v;
        } else if (a == "--smtp-url") {
            if (v.rfind("smtp://", 0) != 0 && v.rfind("smtps://", 0) != 0) return fail("bad relay " + v);
            s.smtpUrl = v;
        } else if (a == "--smtp-from") {
            s.smtpFrom = v;
        } else if (a == "--smtp-credentials") {
            s.smtpCredentialsFile = v;
        } else if (a == "--smtp-ca") {
            s.smtpCaFile = v;
        } else if (a == "--idle-exit") {
            // Given in seconds, stored in milliseconds: 600 becomes 600000. Zero is refused, so it
            // can't serve to switch the idle stop off.
            if (!ToInt(v, 1, 86'400, n)) return fail("bad time " + v);
            s.embeddedIdleMs = n * 1000;
        }
    }
    // Also catches --data "", which gets the default folder.
    if (s.dataDir.empty()) s.dataDir = DefaultDataDir();
    // The variable is read whichever store was chosen, and an explicit --pg goes before it.
    if (!pgGiven)
        if (const char* pg = std::getenv("GAMESERVER_PG")) s.pgConnection = pg;
    return r;
}

}  // namespace server
