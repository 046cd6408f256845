#pragma once

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Command-line helpers shared by every program: the manners of --help, unknown options and missing values in
// one place.
namespace engine::cli {

// "1,3,5" or "2..5" (or a mix: "1,4..6"); none when a part is not a number.
template <class T>
std::optional<std::vector<T>> ParseList(const std::string& text) {
    std::vector<T> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        if (part.empty()) return std::nullopt;
        const std::size_t dots = part.find("..");
        char* end = nullptr;
        if (dots != std::string::npos) {
            const long a = std::strtol(part.c_str(), &end, 10);
            if (end != part.c_str() + dots) return std::nullopt;
            const long b = std::strtol(part.c_str() + dots + 2, &end, 10);
            if (*end != '\0' || b < a || b - a > 10000) return std::nullopt;
            for (long v = a; v <= b; ++v) out.push_back(static_cast<T>(v));
            continue;
        }
        const double v = std::strtod(part.c_str(), &end);
        if (*end != '\0') return std::nullopt;
        out.push_back(static_cast<T>(v));
    }
    if (out.empty()) return std::nullopt;
    return out;
}

inline std::optional<long> ParseInt(const std::string& text) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') return std::nullopt;
    return v;
}

// True when an argument reads as an option ("--out", "-h"), not as a value; "-" alone and negative numbers
// are values.
inline bool LooksLikeOption(const std::string& text) {
    return text.size() > 1 && text[0] == '-' && !(text[1] >= '0' && text[1] <= '9') && text[1] != '.';
}

// Walks the arguments of main. Value() takes the one after the current flag; a missing value, or an option
// where the value should be, prints the usage text on stderr and exits with 2, so that an option is never
// taken for a path. Help() prints the usage on stdout and exits with 0; Unknown() refuses the current
// argument with exit code 2.
class ArgCursor {
  public:
    ArgCursor(int argc, char** argv, const char* usage) : argc_(argc), argv_(argv), usage_(usage) {}

    bool Next() {
        flag_ = ++i_;
        return i_ < argc_;
    }
    std::string Arg() const { return argv_[flag_]; }
    bool IsHelp() const { return Arg() == "--help" || Arg() == "-h"; }
    std::string Value() {
        if (i_ + 1 >= argc_ || LooksLikeOption(argv_[i_ + 1])) {
            std::fprintf(stderr, "%s needs a value\n%s", argv_[flag_], usage_);
            std::exit(2);
        }
        return argv_[++i_];
    }
    // The value as a whole number in [lo, hi]; anything else is refused as Bad().
    long IntValue(long lo, long hi = std::numeric_limits<long>::max()) {
        const std::string v = Value();
        const auto n = ParseInt(v);
        if (!n || *n < lo || *n > hi) Bad(v);
        return *n;
    }
    // The value as a window size "WxH" within 320x240..7680x4320; anything else is refused.
    std::pair<int, int> SizeValue() {
        const std::string v = Value();
        const auto x = v.find('x');
        const auto w = x == std::string::npos ? std::nullopt : ParseInt(v.substr(0, x));
        const auto h = x == std::string::npos ? std::nullopt : ParseInt(v.substr(x + 1));
        if (!w || !h || *w < 320 || *h < 240 || *w > 7680 || *h > 4320) Bad(v);
        return {static_cast<int>(*w), static_cast<int>(*h)};
    }
    // The value as a list (see ParseList) whose every number is in [lo, hi]; anything else is refused.
    std::vector<int> IntListValue(int lo, int hi) {
        const std::string v = Value();
        const auto list = ParseList<int>(v);
        if (!list) Bad(v);
        for (int n : *list) {
            if (n < lo || n > hi) Bad(v);
        }
        return *list;
    }
    [[noreturn]] void Bad(const std::string& value) const {
        std::fprintf(stderr, "bad value for %s: %s\n%s", argv_[flag_], value.c_str(), usage_);
        std::exit(2);
    }
    [[noreturn]] void Help() const {
        std::fputs(usage_, stdout);
        std::exit(0);
    }
    [[noreturn]] void Unknown() const {
        std::fprintf(stderr, "%s %s\n%s", LooksLikeOption(Arg()) ? "unknown option" : "unexpected argument",
                     Arg().c_str(), usage_);
        std::exit(2);
    }

  private:
    int argc_;
    char** argv_;
    const char* usage_;
    int i_ = 0;
    int flag_ = 0;  // the flag whose value is being read
};

}  // namespace engine::cli
