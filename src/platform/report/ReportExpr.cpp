/*
 * Turns the text of a template expression into a tree of read-only nodes and evaluates that tree
 * against an ExprEnv. Expr::parse() hands its text to a recursive-descent Parser, in which each
 * precedence level calls the next tighter one, from "or" down to single operands. Expr::eval()
 * walks the tree with evalNode(), asks the environment for names and sums, and relies on
 * asNumber() to tell what counts as a number. Arithmetic stays in 64-bit integers while it can and
 * goes to doubles otherwise; truth values are the numbers 0 and 1.
 */
#include "platform/report/ReportExpr.h"

#include "platform/report/ReportFormula.h"

#include <cmath>

namespace report {

// For a sum call, value also holds the column name in lower case. Nodes are filled while the
// parser builds them and held as const afterwards, so copies of an Expr can share one tree.
struct ExprNode {
    enum Op { Const, Name, Neg, Not, Add, Sub, Mul, Div, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Call };
    Op op = Const;
    QVariant value;                 // Const
    QString name;                   // Name, Call (lower case)
    QVector<std::shared_ptr<const ExprNode>> args;
    Expr test;                      // sum/count: the rows' test
};

namespace {

using NodeP = std::shared_ptr<const ExprNode>;

// Works with one cursor, m_i, that moves only forward. A method that fails returns a null node and
// leaves its reason in m_error. m_s is a reference, so the text has to outlive the parser.
class Parser {
public:
    explicit Parser(const QString &s) : m_s(s) {}
    NodeP parse(QString *error)
    {
        NodeP n = orExpr();
        skip();
        // Text left after a full expression is an error, such as the "2" in "1 2".
        if (m_error.isEmpty() && m_i < m_s.size())
            m_error = QStringLiteral("thừa '%1'").arg(m_s.mid(m_i));
        // m_error decides, not n: for "a +" a node has been built around a null right operand, and
        // such a tree must not get out.
        if (!m_error.isEmpty()) {
            *error = QStringLiteral("biểu thức '%1': %2").arg(m_s, m_error);
            return {};
        }
        return n;
    }

private:
    void skip()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
    }
    // Takes tok in any letter case. Blanks before it stay skipped even when tok is not there.
    bool eat(const QString &tok)
    {
        skip();
        if (!m_s.mid(m_i, tok.size()).compare(tok, Qt::CaseInsensitive)) {
            // A word token must end where the word in the text ends, or the column "order" would
            // be read as "or" followed by "der".
            const bool word = tok[0].isLetter();
            const int end = m_i + int(tok.size());
            if (word && end < m_s.size() && (m_s[end].isLetterOrNumber() || m_s[end] == QLatin1Char('_')))
                return false;
            m_i = end;
            return true;
        }
        return false;
    }
    NodeP make(ExprNode::Op op, QVector<NodeP> args)
    {
        auto n = std::make_shared<ExprNode>();
        n->op = op;
        n->args = std::move(args);
        return n;
    }
    NodeP orExpr()
    {
        NodeP l = andExpr();
        while (l && eat(QStringLiteral("or")))
            l = make(ExprNode::Or, {l, andExpr()});
        return l;
    }
    NodeP andExpr()
    {
        NodeP l = notExpr();
        while (l && eat(QStringLiteral("and")))
            l = make(ExprNode::And, {l, notExpr()});
        return l;
    }
    // "not" binds looser than a comparison: "not a = 1" negates the whole of a = 1.
    NodeP notExpr()
    {
        if (eat(QStringLiteral("not")))
            return make(ExprNode::Not, {notExpr()});
        return compare();
    }
    // Takes at most one comparison: in "a < b < c" the second "<" is left over and ends in an
    // error.
    NodeP compare()
    {
        NodeP l = additive();
        // Two-character operators come first; if "<" were tried before "<=", the "=" would be left
        // where an operand is expected.
        static const std::pair<const char *, ExprNode::Op> ops[] = {
            {"<>", ExprNode::Ne}, {"<=", ExprNode::Le}, {">=", ExprNode::Ge},
            {"=", ExprNode::Eq},  {"<", ExprNode::Lt},  {">", ExprNode::Gt}};
        for (const auto &o : ops)
            if (l && eat(QLatin1String(o.first)))
                return make(o.second, {l, additive()});
        return l;
    }
    // Folds to the left, so 10 - 3 - 2 is (10 - 3) - 2 = 5.
    NodeP additive()
    {
        NodeP l = multiplicative();
        for (;;) {
            if (l && eat(QStringLiteral("+")))
                l = make(ExprNode::Add, {l, multiplicative()});
            else if (l && eat(QStringLiteral("-")))
                l = make(ExprNode::Sub, {l, multiplicative()});
            else
                return l;
        }
    }
    NodeP multiplicative()
    {
        NodeP l = unary();
        for (;;) {
            if (l && eat(QStringLiteral("*")))
                l = make(ExprNode::Mul, {l, unary()});
            else if (l && eat(QStringLiteral("/")))
                l = make(ExprNode::Div, {l, unary()});
            else
                return l;
        }
    }
    NodeP unary()
    {
        if (eat(QStringLiteral("-")))
            return make(ExprNode::Neg, {unary()});
        return primary();
    }
    // Keeps the first reason, since callers that go on after it may fail again at the same place.
    NodeP fail(const QString &why)
    {
        if (m_error.isEmpty())
            m_error = why;
        return {};
    }
    NodeP primary()
    {
        skip();
        if (!m_error.isEmpty())
            return {};
        if (m_i >= m_s.size())
            return fail(QStringLiteral("thiếu toán hạng"));
        const QChar c = m_s[m_i];
        if (eat(QStringLiteral("("))) {
            NodeP n = orExpr();
            if (!eat(QStringLiteral(")")))
                return fail(QStringLiteral("thiếu ')'"));
            return n;
        }
        // A text runs to the next apostrophe; there is no escape, so it cannot contain one itself.
        if (c == QLatin1Char('\'')) {
            const qsizetype end = m_s.indexOf(QLatin1Char('\''), m_i + 1);
            if (end < 0)
                return fail(QStringLiteral("thiếu dấu ' đóng"));
            auto n = std::make_shared<ExprNode>();
            n->value = m_s.mid(m_i + 1, end - m_i - 1);
            m_i = int(end + 1);
            return n;
        }
        // Takes the whole run of digits and dots and lets asNumber() judge it, which refuses
        // "1.2.3". A comma is not part of the run, because it separates arguments.
        if (c.isDigit() || c == QLatin1Char('.')) {
            int j = m_i;
            while (j < m_s.size() && (m_s[j].isDigit() || m_s[j] == QLatin1Char('.')))
                ++j;
            auto n = std::make_shared<ExprNode>();
            n->value = asNumber(m_s.mid(m_i, j - m_i));
            if (!n->value.isValid())
                return fail(QStringLiteral("số lạ '%1'").arg(m_s.mid(m_i, j - m_i)));
            m_i = j;
            return n;
        }
        if (!c.isLetter() && c != QLatin1Char('_'))
            return fail(QStringLiteral("ký tự lạ '%1'").arg(c));
        int j = m_i;
        while (j < m_s.size() && (m_s[j].isLetterOrNumber() || m_s[j] == QLatin1Char('_')))
            ++j;
        const QString word = m_s.mid(m_i, j - m_i).toLower();
        m_i = j;
        // A name with a bracket after it, blanks allowed between, is a call. Other names get their
        // meaning at evaluation, so an unknown column is no parse error.
        if (!eat(QStringLiteral("("))) {
            auto n = std::make_shared<ExprNode>();
            n->op = ExprNode::Name;
            n->name = word;
            return n;
        }
        return call(word);
    }
    // Reads the arguments; primary() has already taken the opening bracket. Function name and
    // argument count are checked last, so an error inside the arguments is the one reported.
    NodeP call(const QString &fn)
    {
        auto n = std::make_shared<ExprNode>();
        n->op = ExprNode::Call;
        n->name = fn;
        const bool aggregate = fn == QLatin1String("sum") || fn == QLatin1String("count");
        if (aggregate) {
            // sum(column [, test]) / count([test]): the test is kept as text
            // and evaluated per row.
            skip();
            // The column is a bare name, not an expression: sum(a + b) fails at the "+".
            if (fn == QLatin1String("sum")) {
                int j = m_i;
                while (j < m_s.size() && (m_s[j].isLetterOrNumber() || m_s[j] == QLatin1Char('_')))
                    ++j;
                if (j == m_i)
                    return fail(QStringLiteral("sum cần tên cột"));
                n->value = m_s.mid(m_i, j - m_i).toLower();
                m_i = j;
                if (!eat(QStringLiteral(",")) && !peek(QLatin1Char(')')))
                    return fail(QStringLiteral("sum(cột, điều kiện)"));
            }
            skip();
            const int start = m_i;
            // sum(a) and count() get past here with an empty test.
            if (!peek(QLatin1Char(')'))) {
                // This pass only finds where the test ends. Its node is dropped, and the same
                // stretch of text is parsed again into an Expr of its own, which evalNode() can
                // hand to the environment.
                if (!orExpr())
                    return {};
                QString why;
                if (!n->test.parse(m_s.mid(start, m_i - start).trimmed(), &why))
                    return fail(why);
            }
        } else if (!peek(QLatin1Char(')'))) {
            do {
                NodeP a = orExpr();
                if (!a)
                    return {};
                n->args << a;
            } while (eat(QStringLiteral(",")));
        }
        if (!eat(QStringLiteral(")")))
            return fail(QStringLiteral("thiếu ')'"));
        static const QSet<QString> known = {QStringLiteral("sum"), QStringLiteral("count"), QStringLiteral("max"),
                                            QStringLiteral("min"), QStringLiteral("abs"), QStringLiteral("iif")};
        if (!known.contains(fn))
            return fail(QStringLiteral("hàm lạ '%1'").arg(fn));
        // evalNode() indexes args without checking, so a parsed tree has to keep these counts.
        if ((fn == QLatin1String("abs") && n->args.size() != 1) || (fn == QLatin1String("iif") && n->args.size() != 3)
            || ((fn == QLatin1String("max") || fn == QLatin1String("min")) && n->args.isEmpty()))
            return fail(QStringLiteral("số đối của %1 không đúng").arg(fn));
        return n;
    }
    bool peek(QChar c)
    {
        skip();
        return m_i < m_s.size() && m_s[m_i] == c;
    }

    const QString &m_s;
    int m_i = 0;
    QString m_error;
};

// Operand of arithmetic: what is not a number, an empty text included, counts as 0.
QVariant num(const QVariant &v)
{
    const QVariant n = asNumber(v);
    return n.isValid() ? n : QVariant(qint64(0));
}

// Meant for results of asNumber(), which gives integers as qint64; an int variant would be
// answered with false.
bool isWhole(const QVariant &v)
{
    return v.typeId() == QMetaType::LongLong;
}

// Dividing by zero gives 0. Quotients are worked out in doubles and made whole again where
// possible: 6 / 2 gives qint64 3, 7 / 2 gives 3.5.
QVariant arith(ExprNode::Op op, const QVariant &a0, const QVariant &b0)
{
    const QVariant a = num(a0), b = num(b0);
    if (op == ExprNode::Div) {
        const double d = b.toDouble();
        return d == 0 ? QVariant(qint64(0)) : asNumber(a.toDouble() / d);
    }
    if (isWhole(a) && isWhole(b)) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        qint64 r = 0;
        // The builtins report overflow instead of wrapping; such a result is worked out again in
        // doubles, at the price of exact last digits.
        const bool over = op == ExprNode::Add ? __builtin_add_overflow(x, y, &r)
                          : op == ExprNode::Sub ? __builtin_sub_overflow(x, y, &r)
                                                : __builtin_mul_overflow(x, y, &r);
        if (!over)
            return r;
    }
    const double x = a.toDouble(), y = b.toDouble();
    return asNumber(op == ExprNode::Add ? x + y : op == ExprNode::Sub ? x - y : x * y);
}

} // namespace

// Texts that read as numbers are compared by value, so '10' is above '9'. When either side is no
// number, both are compared as trimmed texts: an empty text therefore differs from 0, although
// arithmetic takes it as 0.
int compareValues(const QVariant &a, const QVariant &b)
{
    const QVariant x = asNumber(a), y = asNumber(b);
    if (x.isValid() && y.isValid()) {
        if (isWhole(x) && isWhole(y))
            return x.toLongLong() < y.toLongLong() ? -1 : x.toLongLong() > y.toLongLong() ? 1 : 0;
        return x.toDouble() < y.toDouble() ? -1 : x.toDouble() > y.toDouble() ? 1 : 0;
    }
    return QString::compare(a.toString().trimmed(), b.toString().trimmed(), Qt::CaseInsensitive);
}

namespace {

// arg() evaluates an operand only when it is asked for. So and/or skip the right side once the
// left one decides, and iif evaluates just the branch it returns.
QVariant evalNode(const ExprNode &n, const ExprEnv &env)
{
    auto arg = [&](int i) { return evalNode(*n.args[i], env); };
    switch (n.op) {
    case ExprNode::Const: return n.value;
    case ExprNode::Name: return env.name(n.name);
    case ExprNode::Neg: return arith(ExprNode::Sub, qint64(0), arg(0));
    case ExprNode::Not: return qint64(!Expr::truthy(arg(0)));
    case ExprNode::Add:
    case ExprNode::Sub:
    case ExprNode::Mul:
    case ExprNode::Div: return arith(n.op, arg(0), arg(1));
    case ExprNode::Eq: return qint64(compareValues(arg(0), arg(1)) == 0);
    case ExprNode::Ne: return qint64(compareValues(arg(0), arg(1)) != 0);
    case ExprNode::Lt: return qint64(compareValues(arg(0), arg(1)) < 0);
    case ExprNode::Gt: return qint64(compareValues(arg(0), arg(1)) > 0);
    case ExprNode::Le: return qint64(compareValues(arg(0), arg(1)) <= 0);
    case ExprNode::Ge: return qint64(compareValues(arg(0), arg(1)) >= 0);
    case ExprNode::And: return qint64(Expr::truthy(arg(0)) && Expr::truthy(arg(1)));
    case ExprNode::Or: return qint64(Expr::truthy(arg(0)) || Expr::truthy(arg(1)));
    case ExprNode::Call: break;
    }
    const QString &f = n.name;
    if (f == QLatin1String("sum") || f == QLatin1String("count"))
        return env.aggregate(f == QLatin1String("count"), n.value.toString(), n.test);
    if (f == QLatin1String("iif"))
        return Expr::truthy(arg(0)) ? arg(1) : arg(2);
    if (f == QLatin1String("abs")) {
        const QVariant v = num(arg(0));
        return compareValues(v, qint64(0)) < 0 ? arith(ExprNode::Sub, qint64(0), v) : v;
    }
    // Non-numbers take part as 0, so max(-5, 'x') gives 0.
    QVariant best = num(arg(0));
    for (int i = 1; i < n.args.size(); ++i) {
        const QVariant v = num(arg(i));
        const int c = compareValues(v, best);
        if ((f == QLatin1String("max") && c > 0) || (f == QLatin1String("min") && c < 0))
            best = v;
    }
    return best;
}

// Goes into the tests of sum and count as well, so that columns read only there are in the set
// too.
void collect(const ExprNode &n, QSet<QString> *out)
{
    if (n.op == ExprNode::Name)
        out->insert(n.name);
    if (n.op == ExprNode::Call && n.name == QLatin1String("sum"))
        out->insert(n.value.toString());
    n.test.names(out);
    for (const auto &a : n.args)
        collect(*a, out);
}

} // namespace

// An empty text is valid and leaves no tree. The old tree is dropped first, so a failed parse
// leaves the expression empty, though m_text keeps the refused text. error must not be null, as a
// failure writes through it.
bool Expr::parse(const QString &text, QString *error)
{
    m_text = text.trimmed();
    m_root.reset();
    if (m_text.isEmpty())
        return true;
    Parser p(m_text);
    m_root = p.parse(error);
    return m_root != nullptr;
}

// Without a tree the result is an invalid value, which truthy() takes as false: a caller that lets
// a missing condition pass has to ask isEmpty() first.
QVariant Expr::eval(const ExprEnv &env) const
{
    return m_root ? evalNode(*m_root, env) : QVariant();
}

void Expr::names(QSet<QString> *out) const
{
    if (m_root)
        collect(*m_root, out);
}

// Texts that read as numbers are judged by value, so '0' is false; other texts are true unless
// blank.
bool Expr::truthy(const QVariant &v)
{
    if (v.isNull())
        return false;
    const QVariant n = asNumber(v);
    if (n.isValid())
        return n.toDouble() != 0;
    return !v.toString().trimmed().isEmpty();
}

} // namespace report
