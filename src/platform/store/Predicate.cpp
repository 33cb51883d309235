/*
 * Builds trees of predicate nodes, from direct calls or by parsing a format text with arguments,
 * and describes them as text again. The parser descends from OR through AND and NOT to single
 * comparisons, and its methods share one text position and one argument counter. The first failure
 * is remembered while the methods hand back filler results, which parse then replaces with a
 * single Invalid node. Errors therefore travel inside the predicate and are found by error and
 * isValid. Nodes are const once made, which lets several predicates share them.
 */
#include "platform/store/Predicate.h"

#include <cctype>
#include <optional>

#include "platform/store/ManagedObject.h"
#include "platform/store/internal/Query.h"
#include "platform/store/Sqlite.h"

namespace store {
namespace {

using Node = PredicateNode;
using NodePtr = std::shared_ptr<const Node>;

// The node becomes const here, so it has to be filled in completely before the call.
NodePtr makeNode(Node node) {
    return std::make_shared<const Node>(std::move(node));
}

NodePtr kindNode(Node::Kind kind) {
    Node n;
    n.kind = kind;
    return makeNode(std::move(n));
}

// The two constant nodes are made once, on first use, and shared from then on. C++ guarantees that
// such local statics are initialized once even with several threads.
NodePtr constantNode(bool value) {
    static const NodePtr yes = kindNode(Node::Kind::True);
    static const NodePtr no = kindNode(Node::Kind::False);
    return value ? yes : no;
}

NodePtr invalidNode(std::string error) {
    Node n;
    n.kind = Node::Kind::Invalid;
    n.error = std::move(error);
    return makeNode(std::move(n));
}

// These spellings are ones that parseOperator reads back.
const char* opText(Predicate::Op op) {
    switch (op) {
        case Predicate::Op::Equal:
            return "==";
        case Predicate::Op::NotEqual:
            return "!=";
        case Predicate::Op::Less:
            return "<";
        case Predicate::Op::LessEqual:
            return "<=";
        case Predicate::Op::Greater:
            return ">";
        case Predicate::Op::GreaterEqual:
            return ">=";
        case Predicate::Op::Contains:
            return "CONTAINS";
        case Predicate::Op::BeginsWith:
            return "BEGINSWITH";
        case Predicate::Op::EndsWith:
            return "ENDSWITH";
    }
    return "?";
}

// Not and Any nodes are made with exactly one child, by negate and any, so children[0] is read
// without a test. And and Or are put in parentheses to keep nested conditions unambiguous; an And
// without parts prints as "()".
std::string describe(const Node& n) {
    switch (n.kind) {
        case Node::Kind::True:
            return "TRUEPREDICATE";
        case Node::Kind::False:
            return "FALSEPREDICATE";
        case Node::Kind::Invalid:
            return "<invalid: " + n.error + ">";
        case Node::Kind::Compare: {
            std::string opts;
            // With both options set, the operator reads like CONTAINS[cd]; with neither, no
            // brackets are written.
            if (n.options.caseInsensitive || n.options.diacriticInsensitive)
                opts = std::string("[") + (n.options.caseInsensitive ? "c" : "") +
                       (n.options.diacriticInsensitive ? "d" : "") + "]";
            return n.keyPath + " " + opText(n.op) + opts + " " + n.value.debugDescription();
        }
        case Node::Kind::In: {
            std::string s = n.keyPath + " IN {";
            for (size_t i = 0; i < n.list.size(); ++i)
                s += (i ? ", " : "") + n.list[i].debugDescription();
            return s + "}";
        }
        case Node::Kind::Not:
            return "NOT (" + describe(n.children[0].node()) + ")";
        case Node::Kind::Any:
            return "ANY " + n.keyPath + " (" + describe(n.children[0].node()) + ")";
        case Node::Kind::And:
        case Node::Kind::Or: {
            std::string s = "(";
            for (size_t i = 0; i < n.children.size(); ++i) {
                if (i) s += n.kind == Node::Kind::And ? " AND " : " OR ";
                s += describe(n.children[i].node());
            }
            return s + ")";
        }
    }
    return std::string();
}

// Gives the operator that holds when the two sides trade places, so "5 < age" can be stored as age
// > 5. Equality and inequality are symmetric and stay as they are. The string operators cannot be
// turned round, and finishComparison refuses them before it calls this.
Predicate::Op mirrored(Predicate::Op op) {
    switch (op) {
        case Predicate::Op::Less:
            return Predicate::Op::Greater;
        case Predicate::Op::LessEqual:
            return Predicate::Op::GreaterEqual;
        case Predicate::Op::Greater:
            return Predicate::Op::Less;
        case Predicate::Op::GreaterEqual:
            return Predicate::Op::LessEqual;
        default:
            return op;
    }
}

}  // namespace

// isList_ is set even for an empty vector, so a placeholder given no strings still counts as a
// list and IN accepts it.
Argument::Argument(const std::vector<std::string>& list) : isList_(true) {
    list_.reserve(list.size());
    for (const auto& s : list) list_.emplace_back(s);
}

// A predicate that was given no condition is the constant True.
Predicate::Predicate() : node_(constantNode(true)) {}

Predicate Predicate::truePredicate() {
    return Predicate(constantNode(true));
}
Predicate Predicate::falsePredicate() {
    return Predicate(constantNode(false));
}

Predicate Predicate::compare(std::string keyPath, Op op, Value value) {
    return compare(std::move(keyPath), op, std::move(value), Options());
}

// Nothing is checked against a model here. The key path is only recorded, and error() reports
// nothing for such a node.
Predicate Predicate::compare(std::string keyPath, Op op, Value value, Options options) {
    Node n;
    n.kind = Node::Kind::Compare;
    n.keyPath = std::move(keyPath);
    n.op = op;
    n.value = std::move(value);
    n.options = options;
    return Predicate(makeNode(std::move(n)));
}

Predicate Predicate::in(std::string keyPath, std::vector<Value> values) {
    Node n;
    n.kind = Node::Kind::In;
    n.keyPath = std::move(keyPath);
    n.list = std::move(values);
    return Predicate(makeNode(std::move(n)));
}

// Key paths in the condition start from the related object, not from the owner of the relation.
// For tags named 'x' the key is "tags" and the condition compares "name".
Predicate Predicate::any(std::string toManyKey, Predicate condition) {
    Node n;
    n.kind = Node::Kind::Any;
    n.keyPath = std::move(toManyKey);
    n.children.push_back(std::move(condition));
    return Predicate(makeNode(std::move(n)));
}

Predicate Predicate::allOf(std::vector<Predicate> parts) {
    // A single part is returned as it is, so parseAnd can pass on a lone comparison without
    // wrapping it in another node.
    if (parts.size() == 1) return parts[0];
    Node n;
    n.kind = Node::Kind::And;
    n.children = std::move(parts);
    return Predicate(makeNode(std::move(n)));
}

Predicate Predicate::anyOf(std::vector<Predicate> parts) {
    if (parts.size() == 1) return parts[0];
    Node n;
    // An OR with no alternatives cannot hold, so an empty list becomes False.
    n.kind = parts.empty() ? Node::Kind::False : Node::Kind::Or;
    n.children = std::move(parts);
    return Predicate(makeNode(std::move(n)));
}

Predicate Predicate::negate(Predicate part) {
    Node n;
    n.kind = Node::Kind::Not;
    n.children.push_back(std::move(part));
    return Predicate(makeNode(std::move(n)));
}

bool Predicate::isValid() const {
    return error().empty();
}

// Searches depth first and returns the first message found, so one invalid part makes the whole
// combination invalid, however deep it lies.
std::string Predicate::error() const {
    const Node& n = *node_;
    if (n.kind == Node::Kind::Invalid) return n.error;
    for (const auto& c : n.children)
        if (auto e = c.error(); !e.empty()) return e;
    return std::string();
}

std::string Predicate::description() const {
    return describe(*node_);
}

// Recursive-descent parser of the predicate format language.
class PredicateParser {
  public:
    // The parser keeps a view of the text and a reference to the arguments, so both must outlive
    // it.
    PredicateParser(std::string_view text, const std::vector<Argument>& args)
        : s_(text), args_(args) {}

    Predicate parse() {
        Predicate p = parseOr();
        skipSpace();
        // Text left over is reported before unused arguments, because placeholders in the unread
        // part would otherwise show up as a wrong argument count.
        if (!failed_ && pos_ < s_.size())
            fail("unexpected text at '" + std::string(s_.substr(pos_)) + "'");
        // The opposite case, too few arguments, is reported by nextArgument at the placeholder
        // that finds none.
        if (!failed_ && nextArg_ != args_.size()) fail("more arguments than placeholders");
        if (failed_) return Predicate(invalidNode(error_ + " in \"" + std::string(s_) + "\""));
        return p;
    }

  private:
    // An operand: a key path, a value, or a list of values.
    struct Operand {
        // A default operand is a null constant. That is the result for NIL, but also what
        // parseOperand may return after a failure, so callers have to test failed_ to tell the two
        // apart.
        enum class Kind { Key, Constant, List } kind = Kind::Constant;
        std::string key;
        Value value;
        std::vector<Value> list;
    };

    std::string_view s_;
    const std::vector<Argument>& args_;
    size_t pos_ = 0;
    // Placeholders take the arguments in the order in which they appear in the text.
    size_t nextArg_ = 0;
    bool failed_ = false;
    std::string error_;
    std::string variable_;  // the $variable of the SUBQUERY being parsed

    // Only the first message is kept, since later ones tend to be consequences of it. The returned
    // predicate is a filler that lets callers write "return fail(...)"; parse discards it.
    Predicate fail(std::string message) {
        if (!failed_) {
            failed_ = true;
            error_ = std::move(message);
        }
        return Predicate::falsePredicate();
    }

    void skipSpace() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }

    // Spaces are skipped even when the token does not match. At the end of the text substr yields
    // an empty view, which matches no token.
    bool peek(std::string_view token) {
        skipSpace();
        return s_.substr(pos_, token.size()) == token;
    }

    bool accept(std::string_view token) {
        if (!peek(token)) return false;
        pos_ += token.size();
        return true;
    }

    static bool isWordChar(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    }

    // A keyword, case-insensitive, not followed by a word character.
    bool acceptWord(std::string_view word) {
        // The word must be passed in capitals, since only the text is converted before comparing.
        // On a mismatch nothing but spaces has been consumed, so the caller can try another word.
        skipSpace();
        if (pos_ + word.size() > s_.size()) return false;
        for (size_t i = 0; i < word.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(s_[pos_ + i])) != word[i]) return false;
        // Without this test a key such as "order" would be read as OR followed by "der".
        if (pos_ + word.size() < s_.size() && isWordChar(s_[pos_ + word.size()])) return false;
        pos_ += word.size();
        return true;
    }

    // Each alternative is a whole AND chain, which makes AND bind tighter: "a == 1 OR b == 2 AND c
    // == 3" becomes a == 1 or the pair of the other two.
    Predicate parseOr() {
        std::vector<Predicate> parts{parseAnd()};
        while (!failed_ && (accept("||") || acceptWord("OR"))) parts.push_back(parseAnd());
        return Predicate::anyOf(std::move(parts));
    }

    Predicate parseAnd() {
        std::vector<Predicate> parts{parseNot()};
        while (!failed_ && (accept("&&") || acceptWord("AND"))) parts.push_back(parseNot());
        return Predicate::allOf(std::move(parts));
    }

    Predicate parseNot() {
        // NOT covers only the next primary and may be repeated. "NOT a == 1 AND b == 2" negates
        // the first comparison alone.
        if (acceptWord("NOT")) return Predicate::negate(parseNot());
        // "!=" is an operator, so its first character must not be taken for a negation.
        if (peek("!") && !peek("!=")) {
            ++pos_;
            return Predicate::negate(parseNot());
        }
        return parsePrimary();
    }

    Predicate parsePrimary() {
        if (failed_) return Predicate::falsePredicate();
        // A parenthesis opens a whole condition here, not a single operand.
        if (accept("(")) {
            Predicate p = parseOr();
            if (!accept(")")) return fail("missing ')'");
            return p;
        }
        if (acceptWord("TRUEPREDICATE")) return Predicate::truePredicate();
        if (acceptWord("FALSEPREDICATE")) return Predicate::falsePredicate();
        // These words are tried before key paths and in either case, so a key called "any" or
        // "some" at the start of a comparison has to be passed through %K.
        if (acceptWord("ANY") || acceptWord("SOME")) return parseAny();
        if (acceptWord("SUBQUERY")) return parseSubquery();
        return parseComparison();
    }

    // ANY rel.key op value: some object of the to-many relation matches.
    Predicate parseAny() {
        Operand lhs = parseOperand();
        if (failed_) return Predicate::falsePredicate();
        // Splits at the first dot only: "tags.owner.name" gives the relation "tags" and leaves
        // "owner.name" to be compared on each related object.
        size_t dot = lhs.key.find('.');
        if (lhs.kind != Operand::Kind::Key || dot == std::string::npos)
            return fail("ANY needs a key path through a to-many relation");
        std::string relation = lhs.key.substr(0, dot);
        lhs.key = lhs.key.substr(dot + 1);
        return Predicate::any(relation, finishComparison(std::move(lhs)));
    }

    // SUBQUERY(rel, $x, condition).@count compared with a number.
    Predicate parseSubquery() {
        // A supported count test is turned into an ANY condition or its negation. "SUBQUERY(notes,
        // $n, $n.size > 3).@count > 0" gives the same tree as "ANY notes.size > 3".
        if (!accept("(")) return fail("SUBQUERY needs '('");
        Operand rel = parseOperand();
        if (rel.kind != Operand::Kind::Key) return fail("SUBQUERY needs a relation");
        if (!accept(",") || !accept("$")) return fail("SUBQUERY needs a $variable");
        std::string variable = readWord();
        if (variable.empty() || !accept(",")) return fail("SUBQUERY needs a $variable");
        // The variable is in force only while the condition is parsed. The outer one is put back
        // afterwards, so subqueries can nest, though inside the inner one only its own variable is
        // known.
        std::string saved = std::exchange(variable_, variable);
        Predicate condition = parseOr();
        variable_ = saved;
        if (!accept(")") || !accept(".") || !accept("@"))
            return fail("SUBQUERY must end in .@count");
        if (readWord() != "count") return fail("SUBQUERY must end in .@count");
        // Passing no options means that a "[" after the operator is not consumed and then fails as
        // an operand.
        std::optional<Predicate::Op> op = parseOperator(nullptr);
        Operand rhs = parseOperand();
        if (failed_ || !op || rhs.kind != Operand::Kind::Constant || !rhs.value.isNumber())
            return fail("SUBQUERY count must be compared with a number");
        double n = rhs.value.asDouble();
        Predicate some = Predicate::any(rel.key, condition);
        using O = Predicate::Op;
        // A count is never negative, so "> 0", "!= 0" and ">= 1" all say that at least one object
        // matches.
        if ((*op == O::Greater && n == 0) || (*op == O::NotEqual && n == 0) ||
            (*op == O::GreaterEqual && n == 1))
            return some;
        // In the same way "== 0", "< 1" and "<= 0" say that none matches. Other tests, such as ">
        // 2", would need the actual number and are refused.
        if ((*op == O::Equal && n == 0) || (*op == O::Less && n == 1) ||
            (*op == O::LessEqual && n == 0))
            return Predicate::negate(some);
        return fail("only existence tests of a SUBQUERY count are supported");
    }

    Predicate parseComparison() {
        Operand lhs = parseOperand();
        if (failed_) return Predicate::falsePredicate();
        return finishComparison(std::move(lhs));
    }

    // The left operand has already been read, which lets parseAny shorten its key path before the
    // rest is parsed here.
    Predicate finishComparison(Operand lhs) {
        Predicate::Options options;
        std::optional<Predicate::Op> op;
        bool isIn = false;
        // IN is tried before the other operators because it leads to a different kind of node and
        // takes no bracketed options.
        if (acceptWord("IN")) {
            isIn = true;
        } else {
            op = parseOperator(&options);
            if (!op) return fail("expected an operator");
        }
        Operand rhs = parseOperand();
        if (failed_) return Predicate::falsePredicate();
        using K = Operand::Kind;
        if (isIn) {
            if (lhs.kind != K::Key) return fail("IN needs a key path on its left");
            if (rhs.kind == K::List) return Predicate::in(lhs.key, std::move(rhs.list));
            // A nil on the right of IN counts as an empty list.
            if (rhs.kind == K::Constant && rhs.value.isNull()) return Predicate::in(lhs.key, {});
            return fail("IN needs a list");
        }
        if (lhs.kind == K::Key && rhs.kind == K::Constant)
            return Predicate::compare(lhs.key, *op, std::move(rhs.value), options);
        if (lhs.kind == K::Constant && rhs.kind == K::Key) {
            // This test and the one for two constants rely on the string operators standing from
            // Contains onwards in Op, after all the ordering and equality operators.
            if (*op >= Predicate::Op::Contains)
                return fail("a string operator needs the key path on its left");
            return Predicate::compare(rhs.key, mirrored(*op), std::move(lhs.value), options);
        }
        // Two nulls are given to query::holds as order 0 and a null beside a value as order 1.
        // Otherwise sqlite::compareForOrder supplies the order.
        if (lhs.kind == K::Constant && rhs.kind == K::Constant && *op < Predicate::Op::Contains) {
            // A comparison of two constants ("1 = 1") is decided here.
            if (lhs.value.isNull() || rhs.value.isNull())
                return query::holds(*op, lhs.value.isNull() == rhs.value.isNull() ? 0 : 1)
                           ? Predicate::truePredicate()
                           : Predicate::falsePredicate();
            return query::holds(*op, sqlite::compareForOrder(lhs.value, rhs.value))
                       ? Predicate::truePredicate()
                       : Predicate::falsePredicate();
        }
        // Comparing two key paths, a list outside IN, and a string operator between two constants
        // all end here.
        return fail("unsupported comparison");
    }

    // Returns nothing without recording a failure when no operator is found, leaving the message
    // to the caller. Faulty options do record one. `options` may be null when the caller takes
    // none.
    std::optional<Predicate::Op> parseOperator(Predicate::Options* options) {
        using O = Predicate::Op;
        std::optional<O> op;
        // Longer symbols are tried before their prefixes. If "<" came first, "a <= 5" would leave
        // "=" behind to be parsed as an operand.
        if (accept("=="))
            op = O::Equal;
        else if (accept("!=") || accept("<>"))
            op = O::NotEqual;
        else if (accept("<=") || accept("=<"))
            op = O::LessEqual;
        else if (accept(">=") || accept("=>"))
            op = O::GreaterEqual;
        else if (accept("<"))
            op = O::Less;
        else if (accept(">"))
            op = O::Greater;
        else if (accept("="))
            op = O::Equal;
        else if (acceptWord("CONTAINS"))
            op = O::Contains;
        else if (acceptWord("BEGINSWITH"))
            op = O::BeginsWith;
        else if (acceptWord("ENDSWITH"))
            op = O::EndsWith;
        // peek skips spaces, so the options may stand apart from the operator, and it leaves pos_
        // on the bracket itself.
        if (op && options && peek("[")) {
            size_t close = s_.find(']', pos_);
            if (close == std::string_view::npos) {
                fail("missing ']'");
                return std::nullopt;
            }
            for (size_t i = pos_ + 1; i < close; ++i) {
                char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s_[i])));
                if (c == 'c')
                    options->caseInsensitive = true;
                else if (c == 'd')
                    options->diacriticInsensitive = true;
                else if (c != 'n' && c != 'l') {
                    fail("unknown option in [" +
                         std::string(s_.substr(pos_ + 1, close - pos_ - 1)) + "]");
                    return std::nullopt;
                }
            }
            pos_ = close + 1;
        }
        return op;
    }

    // Does not skip spaces and returns an empty text when no word character is at hand, so callers
    // test for the word they need.
    std::string readWord() {
        size_t start = pos_;
        while (pos_ < s_.size() && isWordChar(s_[pos_])) ++pos_;
        return std::string(s_.substr(start, pos_ - start));
    }

    // Moves on to the next argument with each call. After a null result the failure has already
    // been recorded, so the caller only has to return.
    const Argument* nextArgument() {
        if (nextArg_ >= args_.size()) {
            fail("fewer arguments than placeholders");
            return nullptr;
        }
        return &args_[nextArg_++];
    }

    // The first character decides which form is read.
    Operand parseOperand() {
        Operand o;
        skipSpace();
        if (pos_ >= s_.size()) {
            fail("unexpected end");
            return o;
        }
        char c = s_[pos_];
        if (c == '%') return parsePlaceholder();
        if (c == '\'' || c == '"') {
            o.value = Value(readQuoted());
            return o;
        }
        if (c == '{') return parseListLiteral();
        // A sign or a dot starts a number only when a digit or another dot follows, as in "-3" or
        // ".5". Otherwise it is reported as unexpected further down.
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            ((c == '-' || c == '+' || c == '.') && pos_ + 1 < s_.size() &&
             (std::isdigit(static_cast<unsigned char>(s_[pos_ + 1])) || s_[pos_ + 1] == '.'))) {
            o.value = readNumber();
            return o;
        }
        if (c == '$') {
            ++pos_;
            std::string var = readWord();
            // Outside a SUBQUERY variable_ is empty, so every variable is unknown there.
            if (variable_.empty() || var != variable_) {
                fail("unknown variable $" + var);
                return o;
            }
            if (!accept(".")) {
                fail("$" + var + " must be followed by a key");
                return o;
            }
            // The variable is dropped and only the key after it is kept, because the condition is
            // already relative to the related object: "$n.size" becomes "size".
            return parseKeyPath();
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t save = pos_;
            // The constants are matched as whole words, so a key such as "note" is not mistaken
            // for NO.
            if (acceptWord("NIL") || acceptWord("NULL")) return o;
            if (acceptWord("TRUE") || acceptWord("YES")) {
                o.value = Value(true);
                return o;
            }
            if (acceptWord("FALSE") || acceptWord("NO")) {
                o.value = Value(false);
                return o;
            }
            pos_ = save;
            // As the variable is dropped from key paths, a bare key would be indistinguishable
            // from one of the related object's, so it is refused.
            if (!variable_.empty()) {
                fail("inside SUBQUERY every key path starts with $" + variable_);
                return o;
            }
            return parseKeyPath();
        }
        fail(std::string("unexpected '") + c + "'");
        return o;
    }

    Operand parseKeyPath() {
        Operand o;
        o.kind = Operand::Kind::Key;
        o.key = readWord();
        // A dot is taken only when a word character follows directly. In "notes.@count" the path
        // ends at "notes" and the dot stays unread.
        while (pos_ < s_.size() && s_[pos_] == '.' && pos_ + 1 < s_.size() &&
               isWordChar(s_[pos_ + 1])) {
            ++pos_;
            o.key += "." + readWord();
        }
        if (o.key.empty()) fail("expected a key path");
        return o;
    }

    Operand parsePlaceholder() {
        Operand o;
        ++pos_;  // '%'
        size_t start = pos_;
        // Skips flags, width and precision, so "%.2f" gets to its "f". What they ask for has no
        // effect, since arguments are not formatted into text.
        while (pos_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[pos_])) == 0 &&
               s_[pos_] != '@')
            ++pos_;
        if (pos_ < s_.size() && s_[pos_] == '@') {
            ++pos_;
        } else {
            // Length modifiers are passed over, so "%lld" is treated like "%d". Apart from K, the
            // conversion letter is not compared with the type of the argument.
            while (pos_ < s_.size() && (s_[pos_] == 'l' || s_[pos_] == 'h' || s_[pos_] == 'q'))
                ++pos_;
            if (pos_ < s_.size() &&
                std::string_view("diufeEgGxXK").find(s_[pos_]) != std::string_view::npos)
                ++pos_;
            else {
                fail("unknown placeholder %" + std::string(s_.substr(start, pos_ - start + 1)));
                return o;
            }
        }
        const Argument* arg = nextArgument();
        if (!arg) return o;
        // Whichever branch was taken, the last character consumed is the conversion letter or '@'.
        if (s_[pos_ - 1] == 'K') {
            // %K names a key; it is checked against the model like any other.
            if (arg->isList() || !arg->value().text()) {
                fail("%K needs a key name");
                return o;
            }
            o.kind = Operand::Kind::Key;
            o.key = *arg->value().text();
            return o;
        }
        // A list argument stays one operand, so "key IN %@" takes a single argument for all its
        // values.
        if (arg->isList()) {
            o.kind = Operand::Kind::List;
            o.list = arg->list();
        } else {
            o.value = arg->value();
        }
        return o;
    }

    Operand parseListLiteral() {
        Operand o;
        o.kind = Operand::Kind::List;
        ++pos_;  // '{'
        // "{}" is an empty list. After a comma another item is required, so "{1,}" fails on the
        // closing brace.
        if (accept("}")) return o;
        do {
            Operand item = parseOperand();
            if (failed_) return o;
            // Items may be placeholders for single values, but keys and nested lists are refused.
            if (item.kind != Operand::Kind::Constant) {
                fail("a list holds values only");
                return o;
            }
            o.list.push_back(std::move(item.value));
        } while (accept(","));
        if (!accept("}")) fail("missing '}'");
        return o;
    }

    std::string readQuoted() {
        // The opening character is also the one that closes the text, so the other kind of quote
        // can appear inside unescaped.
        char quote = s_[pos_++];
        std::string out;
        while (pos_ < s_.size() && s_[pos_] != quote) {
            char c = s_[pos_++];
            if (c == '\\' && pos_ < s_.size()) {
                char e = s_[pos_++];
                // Only \n and \t have a special meaning. Any other escaped character stands for
                // itself, which is how the closing quote or a backslash gets into the text.
                out.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e);
            } else {
                out.push_back(c);
            }
        }
        if (pos_ >= s_.size()) {
            fail("unterminated text");
            return out;
        }
        // Steps over the closing quote, so that parsing goes on behind it.
        ++pos_;
        return out;
    }

    Value readNumber() {
        size_t start = pos_;
        if (s_[pos_] == '-' || s_[pos_] == '+') ++pos_;
        // Any run of digits and dots is taken, and sqlite::parseNumber judges the whole. A null
        // from it is reported as a bad number.
        while (pos_ < s_.size() &&
               (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.'))
            ++pos_;
        // An exponent may have its own sign, as in "1.5e-3".
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '-' || s_[pos_] == '+')) ++pos_;
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
        }
        Value v = sqlite::parseNumber(s_.substr(start, pos_ - start));
        if (v.isNull()) fail("bad number '" + std::string(s_.substr(start, pos_ - start)) + "'");
        return v;
    }
};

// The parser lives only for this expression, so the text and arguments it refers to are still
// there while it runs. A faulty format still returns a predicate, so callers have to ask isValid.
Predicate Predicate::parse(std::string_view format, const std::vector<Argument>& args) {
    return PredicateParser(format, args).parse();
}

}  // namespace store
