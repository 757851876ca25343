#include "platform/scene/JsonText.h"

namespace isles {

using nlohmann::json;

std::string LineAndColumn(const std::string& text, size_t offset) {
    int line = 1, col = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

namespace {

// Where the first bracket that goes deeper than the bound stands, for the message.
size_t OffsetOfTooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

// Builds the document from the parser's events, keeping the path of the value being read so a
// problem can be named by it. The parser itself is iterative, and nothing here recurses, so a
// file of a million brackets costs a bounded walk and one message.
class DocumentBuilder final : public nlohmann::json_sax<json> {
public:
    DocumentBuilder(json& root, const std::string& text) : root_(root), text_(text) {}

    bool null() override { return Put(nullptr); }
    bool boolean(bool v) override { return Put(v); }
    bool number_integer(number_integer_t v) override { return Put(v); }
    bool number_unsigned(number_unsigned_t v) override { return Put(v); }
    bool number_float(number_float_t v, const string_t&) override { return Put(v); }
    bool string(string_t& v) override { return Put(std::move(v)); }
    bool binary(binary_t& v) override { return Put(json::binary(std::move(v))); }
    bool start_object(std::size_t) override { return Open(json::object()); }
    bool start_array(std::size_t) override { return Open(json::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t& k) override {
        Level& top = levels_.back();
        top.key = std::move(k);
        top.pending = true;
        if (top.node->contains(top.key)) {
            problem_ = Path(true) + ": the key \"" + top.key + "\" is given twice in one object";
            return false;
        }
        return true;
    }

    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& e) override {
        std::string what = e.what();
        size_t offset = position;
        if (auto* pe = dynamic_cast<const nlohmann::detail::parse_error*>(&e)) {
            offset = pe->byte > 0 ? pe->byte - 1 : 0;
            auto cut = what.find("syntax error");
            if (cut != std::string::npos) what = what.substr(cut);
        } else if (e.id == 406) {
            // A number too large for a double: point at its first digit.
            offset = position >= lastToken.size() ? position - lastToken.size() : 0;
            what = "expected a finite number, found " + lastToken;
        }
        problem_ = LineAndColumn(text_, offset) + ": " + Path(true) + ": " + what;
        return false;
    }

    const std::string& Problem() const { return problem_; }

private:
    struct Level {
        json* node;
        std::string key;       // objects: the member being read
        bool pending = false;  // objects: a key was read and its value not yet
    };

    // The node the next value goes into, or nullptr for the root.
    json* Place(json&& v) {
        if (levels_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Level& top = levels_.back();
        if (top.node->is_array()) {
            top.node->push_back(std::move(v));
            return &top.node->back();
        }
        top.pending = false;
        return &((*top.node)[top.key] = std::move(v));
    }

    bool Put(json&& v) {
        Place(std::move(v));
        return true;
    }

    bool Open(json&& container) {
        if (static_cast<int>(levels_.size()) >= kMaxJsonDepth) {
            problem_ = LineAndColumn(text_, OffsetOfTooDeep(text_)) + ": " + Path(true, true) +
                       ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels of arrays and objects";
            return false;
        }
        json* node = Place(std::move(container));
        levels_.push_back({node, {}, false});
        return true;
    }

    bool Close() {
        levels_.pop_back();
        return true;
    }

    // The path of the value being read. `atNext`: the innermost level's element not yet stored.
    // Very deep paths keep their head and tail.
    std::string Path(bool atNext, bool shorten = false) const {
        std::vector<std::string> steps;
        for (size_t i = 0; i < levels_.size(); ++i) {
            const Level& l = levels_[i];
            bool innermost = i + 1 == levels_.size();
            if (l.node->is_array()) {
                size_t n = l.node->size();
                size_t index = innermost && atNext ? n : (n > 0 ? n - 1 : 0);
                steps.push_back("[" + std::to_string(index) + "]");
            } else if (!innermost || l.pending) {
                steps.push_back("." + l.key);
            }
        }
        std::string path = "$";
        const size_t head = 8, tail = 2;
        for (size_t i = 0; i < steps.size(); ++i) {
            if (shorten && steps.size() > head + tail + 1 && i >= head && i < steps.size() - tail) {
                if (i == head) path += "...";
                continue;
            }
            // "...children[0]" rather than "....children[0]".
            bool afterDots = shorten && steps.size() > head + tail + 1 && i == steps.size() - tail;
            path += afterDots && steps[i][0] == '.' ? steps[i].substr(1) : steps[i];
        }
        return path;
    }

    json& root_;
    const std::string& text_;
    std::vector<Level> levels_;
    std::string problem_;
};

}  // namespace

bool ParseJsonText(const std::string& text, const std::string& sourceName, json& out,
                   std::vector<std::string>& errors) {
    out = nullptr;
    DocumentBuilder builder(out, text);
    bool ok = false;
    try {
        ok = json::sax_parse(text, &builder);
    } catch (const json::exception& e) {
        // The parser reports through the builder; this is only a guard for what it throws itself.
        errors.push_back(sourceName + ": " + e.what());
        out = nullptr;
        return false;
    }
    if (ok) return true;
    errors.push_back(sourceName + ": " + (builder.Problem().empty() ? "not a JSON document" : builder.Problem()));
    out = nullptr;
    return false;
}

}  // namespace isles
