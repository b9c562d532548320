/*
 * Compiles a drive search query, such as name = 'a' and trashed = false, into a test that can be
 * run on one file after another. The text is cut into tokens, and a recursive descent parser turns
 * them into a tree of closures. Syntax errors, unknown fields and bad dates are thrown as
 * ArgumentError during parsing, before any file is looked at. The closures hold their operands and
 * child nodes by value, so the finished tree needs neither the query text nor the tokens.
 */
#include "cloud/standins/drive_query.h"

#include "app/core/errors.h"
#include "cloud/server_support.h"

#include <QDateTime>

#include <cctype>
#include <functional>
#include <set>
#include <vector>

namespace pelorin::cloud {

// Inner nodes capture their children and leaves capture a parsed operand. rootId is passed in at
// match time because the alias root means a different folder in each drive.
struct DriveQuery::Node {
    std::function<bool(const DriveFile&, const QString& rootId)> test;
};

namespace {

using QueryNode = std::shared_ptr<const DriveQuery::Node>;

// The default kind is End, so an empty token serves as the end marker. Text holds the unescaped
// value without its quotes; its separate kind keeps a quoted 'and' from being taken for the
// keyword.
struct QueryToken {
    enum class Kind { Word, Text, Symbol, End } kind = Kind::End;
    std::string text;
};

// Being noreturn lets term end with this call instead of a return value.
[[noreturn]] void invalidQuery(const std::string& why)
{
    throw ArgumentError(QStringLiteral("Invalid query: ") + QString::fromStdString(why));
}

std::vector<QueryToken> tokenizeQuery(std::string_view text)
{
    std::vector<QueryToken> tokens;
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        // The cast is needed because bytes of UTF-8 text may be negative as char, for which
        // isspace is undefined.
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++at;
        } else if (c == '\'') {
            std::string value;
            ++at;
            while (true) {
                if (at >= text.size())
                    invalidQuery("unterminated text");
                const char d = text[at++];
                if (d == '\'')
                    break;
                if (d == '\\') {
                    // Only a quote or a backslash may follow a backslash: 'it\'s' gives it's,
                    // while 'a\n' is refused.
                    if (at >= text.size() || (text[at] != '\'' && text[at] != '\\'))
                        invalidQuery("bad escape");
                    value += text[at++];
                } else {
                    value += d;
                }
            }
            tokens.push_back({QueryToken::Kind::Text, value});
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            const size_t start = at;
            while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_'))
                ++at;
            tokens.push_back({QueryToken::Kind::Word, std::string(text.substr(start, at - start))});
        } else if ((c == '!' || c == '<' || c == '>') && at + 1 < text.size() && text[at + 1] == '=') {
            // Taken before the single symbols, or <= would split into < and =. A lone ! fits
            // neither branch and is refused.
            tokens.push_back({QueryToken::Kind::Symbol, std::string(text.substr(at, 2))});
            at += 2;
        } else if (std::string_view("=<>(){}").find(c) != std::string_view::npos) {
            tokens.push_back({QueryToken::Kind::Symbol, std::string(1, c)});
            ++at;
        } else {
            invalidQuery("unexpected character");
        }
    }
    // The end marker means the parser always has a token to peek at. An empty query consists of it
    // alone and fails in term with "expected a field".
    tokens.push_back({});
    return tokens;
}

// Keywords match in any case, so AND works like and. Field names and parents are compared exactly
// in term.
bool equalsWord(const std::string& word, const char* keyword)
{
    return QString::fromStdString(word).compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

qint64 queryTime(const std::string& text)
{
    // Qt reads a time without a zone offset as local time, so such a query depends on the server's
    // time zone.
    const QDateTime time = QDateTime::fromString(QString::fromStdString(text), Qt::ISODateWithMs);
    if (!time.isValid())
        invalidQuery("bad date-time");
    return time.toMSecsSinceEpoch();
}

// The last line stands for >= without testing for it, so op must already be one of the six
// comparison operators. term checks this and turns contains away for times.
template <typename T> bool compareWith(const std::string& op, const T& a, const T& b)
{
    if (op == "=")
        return a == b;
    if (op == "!=")
        return a != b;
    if (op == "<")
        return a < b;
    if (op == "<=")
        return a <= b;
    if (op == ">")
        return a > b;
    return a >= b;
}

// Each precedence level has its own method, and each method leaves m_at just past what it
// consumed. In a or b and not c, orExpression takes a, then andExpression returns b and (not c),
// giving a or (b and (not c)). m_at is never set back, so a parser serves one query.
class QueryParser {
public:
    explicit QueryParser(std::vector<QueryToken> tokens) : m_tokens(std::move(tokens)) { }

    QueryNode parseAll()
    {
        QueryNode node = orExpression();
        // Without this check, trashed = true name = 'a' would quietly lose its second condition.
        if (peek().kind != QueryToken::Kind::End)
            invalidQuery("unexpected text after the query");
        return node;
    }

private:
    const QueryToken& peek() const { return m_tokens[m_at]; }
    // Stays on the end marker once there, so repeated calls at the end keep m_at in range.
    // takeWord and takeSymbol cannot pass it either, as they advance only over their own kinds.
    QueryToken next() { return m_tokens[m_at < m_tokens.size() - 1 ? m_at++ : m_at]; }
    bool takeWord(const char* keyword)
    {
        if (peek().kind == QueryToken::Kind::Word && equalsWord(peek().text, keyword)) {
            ++m_at;
            return true;
        }
        return false;
    }
    bool takeSymbol(const char* symbol)
    {
        if (peek().kind == QueryToken::Kind::Symbol && peek().text == symbol) {
            ++m_at;
            return true;
        }
        return false;
    }
    void expectSymbol(const char* symbol)
    {
        if (!takeSymbol(symbol))
            invalidQuery(std::string("expected ") + symbol);
    }
    std::string expectText()
    {
        const QueryToken token = next();
        if (token.kind != QueryToken::Kind::Text)
            invalidQuery("expected a quoted text");
        return token.text;
    }

    QueryNode orExpression()
    {
        QueryNode left = andExpression();
        while (takeWord("or")) {
            QueryNode right = andExpression();
            // left is captured by value, so the new node keeps the old one alive although left is
            // then overwritten. A chain a or b or c becomes (a or b) or c.
            left = std::make_shared<DriveQuery::Node>(DriveQuery::Node{
                [left, right](const DriveFile& f, const QString& r) { return left->test(f, r) || right->test(f, r); }});
        }
        return left;
    }

    QueryNode andExpression()
    {
        QueryNode left = unary();
        while (takeWord("and")) {
            QueryNode right = unary();
            left = std::make_shared<DriveQuery::Node>(DriveQuery::Node{
                [left, right](const DriveFile& f, const QString& r) { return left->test(f, r) && right->test(f, r); }});
        }
        return left;
    }

    QueryNode unary()
    {
        // not applies to the next unary only: not a and b means (not a) and b. Parentheses go back
        // to orExpression to cover more.
        if (takeWord("not")) {
            QueryNode inner = unary();
            return std::make_shared<DriveQuery::Node>(
                DriveQuery::Node{[inner](const DriveFile& f, const QString& r) { return !inner->test(f, r); }});
        }
        if (takeSymbol("(")) {
            QueryNode inner = orExpression();
            expectSymbol(")");
            return inner;
        }
        return term();
    }

    // A leaf has one of two shapes: a quoted id followed by in parents, or a field name followed
    // by its condition. The first token decides which.
    QueryNode term()
    {
        const QueryToken first = next();
        if (first.kind == QueryToken::Kind::Text) {
            if (!takeWord("in"))
                invalidQuery("expected in");
            const QueryToken collection = next();
            if (collection.kind != QueryToken::Kind::Word || collection.text != "parents")
                invalidQuery("only parents can hold an id");
            const QString id = QString::fromStdString(first.text);
            return std::make_shared<DriveQuery::Node>(DriveQuery::Node{[id](const DriveFile& f, const QString& rootId) {
                // The test for an empty parent comes first, so a file without a parent does not
                // match even an empty id.
                return !f.parent.isEmpty() && (f.parent == id || (id == QLatin1String("root") && f.parent == rootId));
            }});
        }
        if (first.kind != QueryToken::Kind::Word)
            invalidQuery("expected a field");
        const std::string& field = first.text;
        if (field == "appProperties" || field == "properties") {
            if (!takeWord("has"))
                invalidQuery("expected has");
            expectSymbol("{");
            if (!takeWord("key"))
                invalidQuery("expected key");
            expectSymbol("=");
            const std::string key = expectText();
            // This and belongs to the braces and is consumed here, so andExpression never sees it.
            if (!takeWord("and") || !takeWord("value"))
                invalidQuery("expected and value");
            expectSymbol("=");
            const std::string value = expectText();
            expectSymbol("}");
            const bool app = field == "appProperties";
            return std::make_shared<DriveQuery::Node>(
                DriveQuery::Node{[app, key, value](const DriveFile& f, const QString&) {
                    const Json& map = app ? f.appProperties : f.properties;
                    const auto it = map.find(key);
                    // A missing key or a value that is not a string counts as no match, and the
                    // comparison is exact, including case.
                    return it != map.end() && it->is_string() && it->get<std::string>() == value;
                }});
        }

        std::string op;
        if (takeWord("contains")) {
            op = "contains";
        } else {
            const QueryToken symbol = next();
            static const std::set<std::string> operators{"=", "!=", "<", "<=", ">", ">="};
            if (symbol.kind != QueryToken::Kind::Symbol || !operators.contains(symbol.text))
                invalidQuery("expected an operator");
            op = symbol.text;
        }

        if (field == "name" || field == "mimeType") {
            if (op != "=" && op != "!=" && op != "contains")
                invalidQuery("unsupported operator for " + field);
            const QString value = QString::fromStdString(expectText());
            const bool name = field == "name";
            return std::make_shared<DriveQuery::Node>(
                DriveQuery::Node{[name, op, value](const DriveFile& f, const QString&) {
                    const QString& actual = name ? f.name : f.mimeType;
                    if (op == "contains")
                        return actual.contains(value, Qt::CaseInsensitive);
                    // Equality here respects case, unlike contains. For !=, op == "=" is false, so
                    // the result is true just when the texts differ.
                    return (actual == value) == (op == "=");
                }});
        }
        if (field == "trashed") {
            if (op != "=" && op != "!=")
                invalidQuery("unsupported operator for trashed");
            const QueryToken value = next();
            if (value.kind != QueryToken::Kind::Word
                || !(equalsWord(value.text, "true") || equalsWord(value.text, "false")))
                invalidQuery("trashed takes true or false");
            // Folds operator and value into one flag: for trashed != false both comparisons are
            // false, so wanted is true.
            const bool wanted = equalsWord(value.text, "true") == (op == "=");
            return std::make_shared<DriveQuery::Node>(
                DriveQuery::Node{[wanted](const DriveFile& f, const QString&) { return f.trashed == wanted; }});
        }
        if (field == "modifiedTime" || field == "createdTime") {
            if (op == "contains")
                invalidQuery("unsupported operator for " + field);
            // Converted once while parsing, so matching compares plain milliseconds.
            const qint64 value = queryTime(expectText());
            const bool modified = field == "modifiedTime";
            return std::make_shared<DriveQuery::Node>(
                DriveQuery::Node{[modified, op, value](const DriveFile& f, const QString&) {
                    return compareWith(op, modified ? f.modifiedMs : f.createdMs, value);
                }});
        }
        // Reached only after an operator was read, so an unknown field without one is reported as
        // a missing operator instead.
        invalidQuery("unsupported field " + server::echoed(field));
    }

    std::vector<QueryToken> m_tokens;
    size_t m_at = 0;
};

} // namespace

DriveQuery DriveQuery::parse(std::string_view text)
{
    return DriveQuery(QueryParser(tokenizeQuery(text)).parseAll());
}

// rootId should be the root of the drive the file belongs to; only 'root' in parents uses it.
bool DriveQuery::matches(const DriveFile& file, const QString& rootId) const
{
    return m_root->test(file, rootId);
}

} // namespace pelorin::cloud
