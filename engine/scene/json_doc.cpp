#include "engine/scene/json_doc.h"

#include "engine/core/utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace ridge {

// ---------------------------------------------------------------- parser

class JsonParser {
public:
    // The parser keeps a view of the document's text, so the text must already be in the document
    // and must not change while parsing.
    JsonParser(JsonDoc& doc, JsonParseError& error) : doc_(doc), t_(doc.text_), error_(error) {}

    bool Run() {
        // Scene files hold about one value per six bytes; reserving is cheap (untouched pages
        // cost nothing), growing a large table is not.
        doc_.nodes_.reserve(t_.size() / 5 + 16);
        doc_.children_.reserve(t_.size() / 5 + 16);
        // Entry 0 holds the owner pointer and is no parsed value, so the root value gets index 1.
        doc_.nodes_.emplace_back().owner = &doc_;
        if (!Skip()) return false;
        if (!Value(0)) return false;
        if (!Skip()) return false;
        if (p_ < t_.size())
            return Fail("expected the end of the text after the value, found " + Here());
        return true;
    }

private:
    // ---- errors ----
    bool Fail(std::string message) { return FailAt(p_, std::move(message)); }
    bool FailAt(std::size_t at, std::string message) {
        int line = 1;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < at && i < t_.size(); ++i)
            if (t_[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        error_.line = line;
        error_.column = static_cast<int>(at - lineStart) + 1;
        error_.message = std::move(message);
        return false;
    }
    /// What is at the current position, for messages.
    std::string Here() const {
        if (p_ >= t_.size()) return "the end of the text";
        const auto c = static_cast<unsigned char>(t_[p_]);
        if (c >= 0x21 && c < 0x7f) return fmt::format("'{}'", static_cast<char>(c));
        if (c == ' ') return "a space";
        return fmt::format("the byte 0x{:02x}", c);
    }

    // ---- whitespace and comments ----
    bool Skip() {
        // Runs of blanks and comments may alternate freely, hence the loop. A // comment stops
        // before its newline, which the next round consumes as a blank. The result is false only
        // for an unclosed block comment.
        while (p_ < t_.size()) {
            const char c = t_[p_];
            if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
                ++p_;
            } else if (c == '/' && p_ + 1 < t_.size() && t_[p_ + 1] == '/') {
                while (p_ < t_.size() && t_[p_] != '\n')
                    ++p_;
            } else if (c == '/' && p_ + 1 < t_.size() && t_[p_ + 1] == '*') {
                const std::size_t start = p_;
                const std::size_t end = t_.find("*/", p_ + 2);
                if (end == std::string_view::npos)
                    return FailAt(start, "a comment opened with /* is never closed");
                p_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // The position is taken from p_, so this must run before the token is consumed. It returns an
    // index and not a reference, because adding more nodes may move the table.
    std::uint32_t NewNode(ValueKind kind) {
        JsonNode& n = doc_.nodes_.emplace_back();
        n.pos = static_cast<std::uint32_t>(p_);
        n.self = static_cast<std::uint32_t>(doc_.nodes_.size() - 1);
        n.kind = kind;
        return n.self;
    }

    // ---- values ----
    bool Value(int depth) {
        // Expects blanks and comments to be skipped already. On success the first node added is
        // the value itself and its descendants follow; List and Record depend on that when they
        // note the index in advance.
        if (p_ >= t_.size()) return Fail("expected a value, found the end of the text");
        switch (t_[p_]) {
            case '{':
                return Record(depth);
            case '[':
                return List(depth);
            case '"': {
                const std::uint32_t n = NewNode(ValueKind::String);
                return String(n);
            }
            case 't':
                return Literal("true", ValueKind::Bool, true);
            case 'f':
                return Literal("false", ValueKind::Bool, false);
            case 'n':
                return Literal("null", ValueKind::Null, false);
            default:
                if (t_[p_] == '-' || (t_[p_] >= '0' && t_[p_] <= '9')) return Number();
                return Fail(
                    "expected a value (a record, list, string, number, true, false or "
                    "null), found " +
                    Here());
        }
    }

    bool Literal(std::string_view word, ValueKind kind, bool value) {
        // Only the word's own length is compared. For "trueish" this succeeds and leaves p_ at the
        // 'i', where the caller fails because it expects a comma, a closing bracket or the end.
        if (t_.substr(p_, word.size()) != word) return Fail("expected a value, found " + Here());
        const std::uint32_t n = NewNode(kind);
        doc_.nodes_[n].b = value;
        p_ += word.size();
        return true;
    }

    bool Number() {
        const std::size_t start = p_;
        // Starts as Integer and is changed to Number further down when the text has a fraction or
        // exponent, or fits neither 64-bit type.
        const std::uint32_t n = NewNode(ValueKind::Integer);
        if (t_[p_] == '-') ++p_;
        auto digits = [&] {
            const std::size_t from = p_;
            while (p_ < t_.size() && t_[p_] >= '0' && t_[p_] <= '9')
                ++p_;
            return p_ - from;
        };
        const std::size_t intStart = p_;
        if (digits() == 0) return Fail("expected a digit in a number, found " + Here());
        // The sign is not part of the count, so "-01" is refused like "01", while "0" and "0.5"
        // pass.
        if (t_[intStart] == '0' && p_ - intStart > 1)
            return FailAt(intStart, "a number may not start with 0 followed by more digits");
        // The spelling decides, not the value: 1.0 and 1e3 are stored as Number even though they
        // are whole.
        bool whole = true;
        if (p_ < t_.size() && t_[p_] == '.') {
            ++p_;
            whole = false;
            if (digits() == 0)
                return Fail("expected a digit after the decimal point, found " + Here());
        }
        if (p_ < t_.size() && (t_[p_] == 'e' || t_[p_] == 'E')) {
            ++p_;
            whole = false;
            if (p_ < t_.size() && (t_[p_] == '+' || t_[p_] == '-')) ++p_;
            if (digits() == 0) return Fail("expected a digit in the exponent, found " + Here());
        }
        const char* first = t_.data() + start;
        const char* last = t_.data() + p_;
        // Holding a reference is fine here because no node is added before the method returns.
        JsonNode& node = doc_.nodes_[n];
        if (whole) {
            std::int64_t i = 0;
            // Signed is tried first, then unsigned, then double. 9223372036854775807 fits the
            // signed type; one more overflows it and is kept in u with big set;
            // 18446744073709551616 overflows both and ends as a double. A negative number below
            // the signed range goes to double too, since the unsigned read takes no minus sign.
            if (auto r = std::from_chars(first, last, i); r.ec == std::errc() && r.ptr == last) {
                node.i = i;
                return true;
            }
            std::uint64_t u = 0;
            if (auto r = std::from_chars(first, last, u); r.ec == std::errc() && r.ptr == last) {
                node.u = u;
                node.big = true;
                return true;
            }
        }
        double d = 0;
        auto r = std::from_chars(first, last, d);
        // A value too large for a double, such as 1e400, is an error and does not become infinity.
        // The message quotes at most 40 characters of it.
        if (r.ec != std::errc() || r.ptr != last || !std::isfinite(d))
            return FailAt(start, fmt::format("the number {} is outside the range of numbers",
                                             std::string_view(
                                                 first, std::min<std::size_t>(last - first, 40))));
        node.kind = ValueKind::Number;
        node.d = d;
        return true;
    }

    /// Length of the UTF-8 sequence at p_ (0 when invalid).
    std::size_t Utf8Length() const {
        // Reads past the end give 0, which is not a continuation byte, so a sequence cut off by
        // the end of the text is rejected without separate length checks.
        const auto b = [&](std::size_t k) {
            return p_ + k < t_.size() ? static_cast<unsigned char>(t_[p_ + k]) : 0u;
        };
        const unsigned c = b(0);
        auto cont = [&](std::size_t k) { return (b(k) & 0xC0) == 0x80; };
        // Lead bytes 0xC0 and 0xC1 are left out because they could only encode ASCII in two bytes,
        // an overlong form.
        if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
        if (c >= 0xE0 && c <= 0xEF) {
            if (!cont(1) || !cont(2)) return 0;
            if (c == 0xE0 && b(1) < 0xA0) return 0;   // overlong
            if (c == 0xED && b(1) >= 0xA0) return 0;  // surrogates
            return 3;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            if (!cont(1) || !cont(2) || !cont(3)) return 0;
            // A second byte below 0x90 would encode a value under U+10000 in four bytes, again
            // overlong.
            if (c == 0xF0 && b(1) < 0x90) return 0;
            // From 0x90 on, the value would lie above U+10FFFF, the last code point.
            if (c == 0xF4 && b(1) >= 0x90) return 0;
            return 4;
        }
        return 0;
    }

    bool Hex4(std::uint32_t& out) {
        out = 0;
        // p_ moves along with the digits: it ends after the fourth one on success and stays on the
        // offending character on failure, which is where the error points.
        for (int k = 0; k < 4; ++k, ++p_) {
            if (p_ >= t_.size())
                return Fail("expected 4 hex digits after \\u, found the end of the text");
            const char c = t_[p_];
            int v = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (v < 0) return Fail("expected 4 hex digits after \\u, found " + Here());
            // The digits arrive highest first: "00e9" runs through 0, 0, 14 and ends at 14 * 16 +
            // 9 = 233.
            out = out * 16 + static_cast<std::uint32_t>(v);
        }
        return true;
    }

    /// Reads the string at p_ into node n (a String node, or a key).
    bool String(std::uint32_t n) {
        // The position of the opening quote is kept because an unclosed string is reported there
        // and not at the end of the text.
        const std::size_t open = p_++;
        const std::size_t start = p_;
        // Fast path: no escapes, only printable ASCII and valid UTF-8.
        while (p_ < t_.size()) {
            const auto c = static_cast<unsigned char>(t_[p_]);
            // Control bytes leave the fast loop as well; the slow path reports them, so the
            // message exists in one place.
            if (c == '"' || c == '\\' || c < 0x20) break;
            if (c < 0x80) {
                ++p_;
            } else if (std::size_t len = Utf8Length(); len) {
                p_ += len;
            } else {
                return Fail("a string holds bytes that are not valid UTF-8");
            }
        }
        if (p_ >= t_.size()) return FailAt(open, "a string is never closed with '\"'");
        if (t_[p_] == '"') {
            // Nothing is copied: first and count are a range of the source text without the
            // quotes.
            JsonNode& node = doc_.nodes_[n];
            node.first = static_cast<std::uint32_t>(start);
            node.count = static_cast<std::uint32_t>(p_ - start);
            ++p_;
            return true;
        }
        // Slow path: decode into the document's buffer.
        std::string out(t_.substr(start, p_ - start));
        // The part already checked has been copied into out, so decoding continues at p_, the
        // first backslash or control byte.
        while (true) {
            if (p_ >= t_.size()) return FailAt(open, "a string is never closed with '\"'");
            const auto c = static_cast<unsigned char>(t_[p_]);
            if (c == '"') break;
            if (c < 0x20)
                return Fail(c == '\n' ? "a string runs past the end of its line (write \\n for a "
                                        "line break)"
                                      : fmt::format("a string holds the control byte 0x{:02x}; "
                                                    "write it as \\u{:04x}",
                                                    c, c));
            if (c == '\\') {
                ++p_;
                if (p_ >= t_.size()) return FailAt(open, "a string is never closed with '\"'");
                const char e = t_[p_++];
                switch (e) {
                    case '"':
                        out += '"';
                        break;
                    case '\\':
                        out += '\\';
                        break;
                    case '/':
                        out += '/';
                        break;
                    case 'b':
                        out += '\b';
                        break;
                    case 'f':
                        out += '\f';
                        break;
                    case 'n':
                        out += '\n';
                        break;
                    case 'r':
                        out += '\r';
                        break;
                    case 't':
                        out += '\t';
                        break;
                    case 'u': {
                        std::uint32_t cp = 0;
                        if (!Hex4(cp)) return false;
                        // Code points above U+FFFF are written as two escapes, a high surrogate
                        // and then a low one. Either half alone is refused, since it has no valid
                        // UTF-8 form.
                        if (cp >= 0xD800 && cp <= 0xDBFF) {
                            std::uint32_t low = 0;
                            if (t_.substr(p_, 2) != "\\u")
                                return Fail(
                                    "a \\u escape of a high surrogate must be followed "
                                    "by one of a low surrogate");
                            p_ += 2;
                            if (!Hex4(low)) return false;
                            if (low < 0xDC00 || low > 0xDFFF)
                                return Fail("expected a low surrogate \\uDC00..\\uDFFF");
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                            return Fail("a low surrogate \\u escape without a high one before it");
                        }
                        AppendUtf8(out, static_cast<char32_t>(cp));
                        break;
                    }
                    default:
                        // Steps back onto the escape letter, so that the error position and Here()
                        // both refer to it. Here() puts printable characters in quotes, and
                        // substr(1, 1) takes the bare letter out: 'q' becomes q.
                        --p_;
                        return Fail(
                            "unknown escape \\" + Here().substr(1, 1) +
                            " in a string (valid: \\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX)");
                }
            } else if (c < 0x80) {
                out += static_cast<char>(c);
                ++p_;
            } else if (std::size_t len = Utf8Length(); len) {
                out.append(t_.substr(p_, len));
                p_ += len;
            } else {
                return Fail("a string holds bytes that are not valid UTF-8");
            }
        }
        ++p_;
        // All decoded strings share one buffer, which is held to the same size limit as the input
        // because nodes store 32-bit offsets into it.
        if (doc_.decoded_.size() + out.size() > JsonDoc::kMaxBytes)
            return Fail("too much decoded text");
        JsonNode& node = doc_.nodes_[n];
        // This flag says which buffer first and count refer to: the decoded text when set, the
        // source text otherwise.
        node.decoded = true;
        node.first = static_cast<std::uint32_t>(doc_.decoded_.size());
        node.count = static_cast<std::uint32_t>(out.size());
        doc_.decoded_ += out;
        return true;
    }

    bool Deeper(int depth) {
        // The root container has depth 0 and counts as level 1, so exactly kMaxNesting levels are
        // accepted. The limit also bounds the recursion through Value, List and Record, and with
        // it the use of the call stack.
        if (depth + 1 > JsonDoc::kMaxNesting)
            return Fail(fmt::format("lists and records are nested deeper than {} levels",
                                    JsonDoc::kMaxNesting));
        return true;
    }

    /// Moves the children collected on the stack since `mark` into the child table.
    void Adopt(std::uint32_t n, std::size_t mark, std::uint32_t count) {
        // Inner containers finish first, so their runs come before the outer one. For [[1],2] the
        // outer list is node 1, the inner 2, and the numbers 3 and 4. The inner list stores [3] at
        // first = 0 and cuts the stack back to [2]; the outer then appends 2 and 4 at first = 1
        // with count = 2. For a record, count is the number of members, while two indexes are
        // stored for each.
        JsonNode& node = doc_.nodes_[n];
        node.first = static_cast<std::uint32_t>(doc_.children_.size());
        node.count = count;
        doc_.children_.insert(doc_.children_.end(),
                              stack_.begin() + static_cast<std::ptrdiff_t>(mark), stack_.end());
        stack_.resize(mark);
    }

    bool List(int depth) {
        if (!Deeper(depth)) return false;
        const std::uint32_t n = NewNode(ValueKind::List);
        ++p_;
        // Entries below mark belong to the enclosing containers that are still open and must stay
        // untouched.
        const std::size_t mark = stack_.size();
        if (!Skip()) return false;
        if (p_ < t_.size() && t_[p_] == ']') {
            ++p_;
            Adopt(n, mark, 0);
            return true;
        }
        while (true) {
            // The index is noted before parsing, when the table's size equals the index the
            // element is about to get. Afterwards the size would also include the element's
            // descendants.
            stack_.push_back(static_cast<std::uint32_t>(doc_.nodes_.size()));
            if (!Value(depth + 1) || !Skip()) return false;
            if (p_ < t_.size() && t_[p_] == ',') {
                ++p_;
                if (!Skip()) return false;
                // Checked here because otherwise Value would reject the ']' with a less helpful
                // message.
                if (p_ < t_.size() && t_[p_] == ']')
                    return Fail("a list ends after a comma; remove the comma before ']'");
                continue;
            }
            if (p_ < t_.size() && t_[p_] == ']') {
                ++p_;
                break;
            }
            return Fail("expected ',' or ']' after a list element, found " + Here());
        }
        Adopt(n, mark, static_cast<std::uint32_t>(stack_.size() - mark));
        return true;
    }

    bool Record(int depth) {
        if (!Deeper(depth)) return false;
        const std::uint32_t n = NewNode(ValueKind::Record);
        ++p_;
        const std::size_t mark = stack_.size();
        if (!Skip()) return false;
        if (p_ < t_.size() && t_[p_] == '}') {
            ++p_;
            Adopt(n, mark, 0);
            return true;
        }
        while (true) {
            if (p_ >= t_.size() || t_[p_] != '"')
                return Fail("expected a key in double quotes, found " + Here());
            // The key's node is created while p_ is on its opening quote, so the duplicate-key
            // error can point there.
            const std::uint32_t key = NewNode(ValueKind::String);
            if (!String(key)) return false;
            stack_.push_back(key);
            if (!Skip()) return false;
            if (p_ >= t_.size() || t_[p_] != ':')
                return Fail("expected ':' after the key, found " + Here());
            ++p_;
            if (!Skip()) return false;
            // Key and value indexes alternate on the stack, a layout that UniqueKeys and the
            // member count below depend on.
            stack_.push_back(static_cast<std::uint32_t>(doc_.nodes_.size()));
            if (!Value(depth + 1) || !Skip()) return false;
            if (p_ < t_.size() && t_[p_] == ',') {
                ++p_;
                if (!Skip()) return false;
                if (p_ < t_.size() && t_[p_] == '}')
                    return Fail("a record ends after a comma; remove the comma before '}'");
                continue;
            }
            if (p_ < t_.size() && t_[p_] == '}') {
                ++p_;
                break;
            }
            return Fail("expected ',' or '}' after a record member, found " + Here());
        }
        // {"a":1,"b":2} pushes four indexes, which makes two members.
        const std::uint32_t members = static_cast<std::uint32_t>((stack_.size() - mark) / 2);
        // Must come before Adopt, which removes from the stack the key indexes this check reads.
        if (!UniqueKeys(mark, members)) return false;
        Adopt(n, mark, members);
        return true;
    }

    std::string_view KeyText(std::uint32_t key) const {
        const JsonNode& n = doc_.nodes_[key];
        return std::string_view(n.decoded ? doc_.decoded_ : doc_.text_).substr(n.first, n.count);
    }

    bool UniqueKeys(std::size_t mark, std::uint32_t members) {
        const auto keyAt = [&](std::uint32_t m) { return stack_[mark + 2 * m]; };
        std::uint32_t duplicate = 0;
        bool found = false;
        // Small records are compared pair by pair without allocating, at most 32 * 31 / 2 = 496
        // comparisons. Larger ones are sorted by text, which puts equal keys side by side and
        // avoids quadratic time.
        if (members <= 32) {
            for (std::uint32_t a = 1; a < members && !found; ++a)
                for (std::uint32_t b = 0; b < a; ++b)
                    if (KeyText(keyAt(a)) == KeyText(keyAt(b))) {
                        duplicate = keyAt(a);
                        found = true;
                        break;
                    }
        } else {
            std::vector<std::uint32_t> keys;
            keys.reserve(members);
            for (std::uint32_t m = 0; m < members; ++m)
                keys.push_back(keyAt(m));
            std::stable_sort(keys.begin(), keys.end(), [&](std::uint32_t a, std::uint32_t b) {
                return KeyText(a) < KeyText(b);
            });
            for (std::size_t k = 1; k < keys.size(); ++k)
                if (KeyText(keys[k]) == KeyText(keys[k - 1])) {
                    // Node indexes grow in text order, so the larger one is the later key, and the
                    // error points at the repetition as it does in the small case. With several
                    // different duplicates, this branch reports the first in key order, the other
                    // one the first repetition in the text.
                    duplicate = std::max(keys[k], keys[k - 1]);
                    found = true;
                    break;
                }
        }
        if (!found) return true;
        const std::string_view key = KeyText(duplicate);
        return FailAt(doc_.nodes_[duplicate].pos,
                      fmt::format("the key \"{}\" appears twice in one record",
                                  key.substr(0, std::min<std::size_t>(key.size(), 64))));
    }

    JsonDoc& doc_;
    // A view into doc_.text_; the offsets stored in nodes without decoded text count from its
    // start.
    std::string_view t_;
    JsonParseError& error_;
    // Byte offset of the next unread character.
    std::size_t p_ = 0;
    // One stack shared by all open lists and records; each works above its own mark.
    std::vector<std::uint32_t> stack_;
};

// ---------------------------------------------------------------- document

std::string JsonParseError::ToString() const {
    return fmt::format("line {}, column {}: {}", line, column, message);
}

std::shared_ptr<const JsonDoc> JsonDoc::Parse(std::string text, JsonParseError& error) {
    // Clears what an earlier parse may have left in the caller's error object.
    error = {};
    if (text.size() > kMaxBytes) {
        error.line = 1;
        error.column = 1;
        error.message =
            fmt::format("the text is {} bytes; at most {} are read", text.size(), kMaxBytes);
        return nullptr;
    }
    auto doc = std::make_shared<JsonDoc>();
    // The text moves into its final home before the parser takes a view of it. The size was
    // checked first, and offsets into the text are stored in 32 bits.
    doc->text_ = std::move(text);
    JsonParser parser(*doc, error);
    // A failed parse drops the half-filled document, so callers never see partial content.
    if (!parser.Run()) return nullptr;
    return doc;
}

int JsonDoc::LineOf(std::uint32_t pos) const {
    if (lineStarts_.empty()) {
        lineStarts_.push_back(0);
        for (std::size_t i = 0; i < text_.size(); ++i)
            if (text_[i] == '\n') lineStarts_.push_back(static_cast<std::uint32_t>(i + 1));
    }
    auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), pos);
    return static_cast<int>(it - lineStarts_.begin());
}

// ---------------------------------------------------------------- values

int JsonValue::line() const { return node_ ? node_->doc().LineOf(node_->pos) : 0; }

namespace {

const JsonNode& N(const void* node) { return *static_cast<const JsonNode*>(node); }

// The entries are matched to the members of Ops by position, so their order must follow its
// declaration. The untyped pointers they receive must point to JsonNode, which N casts back to.
const ValueView::Ops kOps = {
    [](const void* n) { return N(n).kind; },
    [](const void* n) { return N(n).b; },
    [](const void* n, std::int64_t& out) {
        // A value above the signed range is refused and out is left unchanged; it can still be
        // read as a double through the next entry.
        if (N(n).big) return false;
        out = N(n).i;
        return true;
    },
    [](const void* n) {
        // Integers are converted as well, so a reader of numbers need not care how one was
        // written; beyond 2^53 the conversion may round.
        const JsonNode& node = N(n);
        if (node.kind == ValueKind::Number) return node.d;
        return node.big ? static_cast<double>(node.u) : static_cast<double>(node.i);
    },
    [](const void* n) { return JsonValue(&N(n)).AsString(); },
    [](const void* n) -> std::size_t { return N(n).count; },
    [](const void* n, std::size_t i) -> const void* { return JsonValue(&N(n))[i].node(); },
    [](const void* n, std::string_view key) -> const void* {
        return JsonValue(&N(n)).Find(key).node();
    },
    [](const void* n, const std::function<void(std::string_view, const void*)>& fn) {
        // Members are visited by index, and Record stored them in the order of the text.
        const JsonValue v(&N(n));
        for (std::size_t i = 0; i < v.size(); ++i)
            fn(v.KeyAt(i), v.ValueAt(i).node());
    },
};

}  // namespace

const ValueView::Ops& JsonDoc::ViewOps() { return kOps; }

ValueView JsonValue::View() const { return ValueView(node_, &kOps); }

}  // namespace ridge
