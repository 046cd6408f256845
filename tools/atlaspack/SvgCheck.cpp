/*
 * Walks the text from one '<' to the next with a stack of the open elements, so that each closing
 * tag has to name the innermost one. Comments and declarations are stepped over, and every other
 * tag is read to its end while its attributes are gathered. The first tag has to be <svg>; its
 * size and attributes become the result, which is handed out only if the stack is empty at the end
 * of the text. A problem within a tag ends the walk through Fail, which adds the line. Text
 * between the tags is not looked at.
 */
#include "tools/atlaspack/SvgCheck.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace atlaspack {

namespace {

// Lines count from 1. The text is rescanned from its start, which costs little because it happens
// once, on failure.
int LineAt(const std::string& t, std::size_t pos) {
    int line = 1;
    for (std::size_t i = 0; i < pos && i < t.size(); ++i) line += t[i] == '\n';
    return line;
}

// Returns nullopt so that a caller can report and leave in one statement; a null error drops the
// message.
std::nullopt_t Fail(std::string* error, const std::string& t, std::size_t pos, const std::string& why) {
    if (error) *error = "line " + std::to_string(LineAt(t, pos)) + ": " + why;
    return std::nullopt;
}

bool IsName(char c) {
    // isalnum is undefined for negative values, which a plain char may hold for bytes above 127,
    // hence the cast.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '.';
}

}  // namespace

std::optional<SvgRoot> CheckSvg(const std::string& t, std::string* error) {
    std::vector<std::string> open;
    std::optional<SvgRoot> root;
    bool rootClosed = false;
    std::size_t i = 0;
    while ((i = t.find('<', i)) != std::string::npos) {
        // Tested before the "<!" case, which a comment would match too; that case stops at the
        // first '>', and a comment may contain one.
        if (t.compare(i, 4, "<!--") == 0) {
            const auto e = t.find("-->", i + 4);
            if (e == std::string::npos) return Fail(error, t, i, "unclosed comment");
            i = e + 3;
            continue;
        }
        if (t.compare(i, 2, "<?") == 0 || t.compare(i, 2, "<!") == 0) {
            const auto e = t.find('>', i);
            if (e == std::string::npos) return Fail(error, t, i, "unclosed declaration");
            i = e + 1;
            continue;
        }
        const std::size_t start = i;
        ++i;
        const bool closing = i < t.size() && t[i] == '/';
        if (closing) ++i;
        std::string name;
        while (i < t.size() && IsName(t[i])) name += t[i++];
        if (name.empty()) return Fail(error, t, start, "a tag without a name");
        // Comments and declarations have already been passed over, so they may follow the root; a
        // second element may not.
        if (rootClosed) return Fail(error, t, start, "content after the root element");
        std::map<std::string, std::string> attrs;
        bool selfClosing = false;
        // Each pass reads one attribute or meets the end of the tag.
        for (;;) {
            while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
            if (i >= t.size()) return Fail(error, t, start, "unclosed tag <" + name + ">");
            if (t[i] == '>') {
                ++i;
                break;
            }
            if (t[i] == '/' && i + 1 < t.size() && t[i + 1] == '>') {
                selfClosing = true;
                i += 2;
                break;
            }
            if (closing) return Fail(error, t, i, "attributes in a closing tag");
            std::string key;
            while (i < t.size() && IsName(t[i])) key += t[i++];
            if (key.empty() || i >= t.size() || t[i] != '=') {
                return Fail(error, t, i, "malformed attribute in <" + name + ">");
            }
            ++i;
            if (i >= t.size() || (t[i] != '"' && t[i] != '\'')) {
                return Fail(error, t, i, "unquoted value of " + key);
            }
            const char q = t[i++];
            const auto e = t.find(q, i);
            if (e == std::string::npos) return Fail(error, t, i, "unclosed value of " + key);
            if (attrs.count(key)) return Fail(error, t, i, "attribute " + key + " twice");
            attrs[key] = t.substr(i, e - i);
            i = e + 1;
        }
        if (closing) {
            // In <g><a></g> the innermost open element is a, so </g> is refused.
            if (open.empty() || open.back() != name) {
                return Fail(error, t, start,
                            "</" + name + "> closes " + (open.empty() ? "nothing" : "<" + open.back() + ">"));
            }
            open.pop_back();
            if (open.empty()) rootClosed = true;
            continue;
        }
        if (!root) {
            if (name != "svg") return Fail(error, t, start, "the root element is not <svg>");
            SvgRoot r;
            for (const char* dim : {"width", "height"}) {
                char* end = nullptr;
                const auto it = attrs.find(dim);
                const double v = it == attrs.end() ? 0 : std::strtod(it->second.c_str(), &end);
                // strtod leaves end at the first character it did not read: "64" and "64px" pass,
                // "64%" and "64em" do not. The missing attribute is tested first, as there is then
                // no text to compare end with. The value is rounded, 63.6 to 64.
                if (it == attrs.end() || end == it->second.c_str() || v < 1 || v > 8192 ||
                    (*end != '\0' && std::string(end) != "px")) {
                    return Fail(error, t, start,
                                std::string("<svg> needs a ") + dim + " in pixels, 1 to 8192");
                }
                (std::string(dim) == "width" ? r.width : r.height) = static_cast<int>(v + 0.5);
            }
            r.attributes = attrs;
            root = r;
        }
        if (selfClosing) {
            // A self-closing tag never enters the stack, so with nothing open it was the root
            // itself.
            if (open.empty()) rootClosed = true;
        } else {
            open.push_back(name);
        }
    }
    if (!root) {
        if (error) *error = "no <svg> element";
        return std::nullopt;
    }
    if (!open.empty()) {
        if (error) *error = "<" + open.back() + "> is never closed";
        return std::nullopt;
    }
    return root;
}

}  // namespace atlaspack
