#pragma once

#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

// The small expression language of templates: numbers, 'text', names
// (a column of the current row, else a formula), + - * /, comparisons
// = <> < > <= >=, and, or, not, brackets, and the functions
// sum(column [, test]), count([test]), max, min, abs, iif(test, a, b).
namespace report {

struct ExprNode;

// What names and sums mean where an expression is evaluated.
class ExprEnv {
public:
    virtual ~ExprEnv() = default;
    virtual QVariant name(const QString &lowerName) const = 0;
    // sum(column, test) or count(test); `test` may be empty.
    virtual QVariant aggregate(bool count, const QString &column, const class Expr &test) const = 0;
};

class Expr {
public:
    Expr() = default;
    bool parse(const QString &text, QString *error);
    bool isEmpty() const { return !m_root; }
    const QString &text() const { return m_text; }
    const void *id() const { return m_root.get(); }   // the same for copies of one parsed test
    QVariant eval(const ExprEnv &env) const;
    bool test(const ExprEnv &env) const { return truthy(eval(env)); }
    // Every name the expression reads (lower case), sums' columns included.
    void names(QSet<QString> *out) const;
    static bool truthy(const QVariant &v);

private:
    std::shared_ptr<const ExprNode> m_root;
    QString m_text;
};

// Order of two values: numbers by value, texts without regard to case.
int compareValues(const QVariant &a, const QVariant &b);

} // namespace report
