/*
 * Checks that a type name visible to the linker is defined in one place only under src. code()
 * blanks out whatever could hold misleading braces or keywords, definitions() follows the braces
 * of the remaining text to find types at file or namespace level, and sharedDefinitions() collects
 * them by name over the source tree. The data-driven test pins down the scanner on small samples;
 * the last test applies it to the real sources.
 */
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QtTest>

// One name, one type: two definitions of one class name that the linker sees
// as one type share one inline destructor, and the program then runs one
// type's code on the other's objects. Whether that crashes depends on the
// link order, so the sources are read instead.
namespace {

// The text without comments, literals and preprocessor lines.
QString code(const QString &text)
{
    // One pass copies the text while skipping what is not code. Each branch leaves i on the last
    // character it consumed, because the loop's own ++i moves past it.
    QString out;
    out.reserve(text.size());
    const int n = text.size();
    bool lineStart = true;
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        // lineStart stays true over leading spaces, so an indented directive is recognised too. A
        // newline after a backslash does not end it. Dropping the directive keeps braces in a
        // macro body out of the scope count.
        if (lineStart && c == QLatin1Char('#')) {   // a directive, with its continuations
            while (i < n && !(text[i] == QLatin1Char('\n') && text[i - 1] != QLatin1Char('\\')))
                ++i;
            out += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            while (i < n && text[i] != QLatin1Char('\n'))
                ++i;
            out += QLatin1Char('\n');
            lineStart = true;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            i += 2;
            while (i + 1 < n && !(text[i] == QLatin1Char('*') && text[i + 1] == QLatin1Char('/')))
                ++i;
            ++i;
            // A space takes the comment's place so that the words on both sides do not run
            // together.
            out += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('R') && next == QLatin1Char('"')) {   // raw string
            // The delimiter stands between the quote and the parenthesis: for R"x(a)x" it is x,
            // and the literal ends at )x". Quotes and backslashes inside have no meaning. Without
            // an end, the rest of the text is skipped.
            const int open = text.indexOf(QLatin1Char('('), i);
            const QString end = QLatin1Char(')') + text.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const int close = text.indexOf(end, open);
            i = close < 0 ? n : close + end.size() - 1;
            out += QLatin1String("\"\"");
            continue;
        }
        // An apostrophe right after a letter or digit is taken as a digit separator, as in 1'000,
        // and not as the start of a character literal.
        if (c == QLatin1Char('"') || (c == QLatin1Char('\'') && !(i > 0 && text[i - 1].isLetterOrNumber()))) {
            ++i;
            while (i < n && text[i] != c) {
                // Steps over the escaped character, so that \" does not end the literal.
                if (text[i] == QLatin1Char('\\'))
                    ++i;
                ++i;
            }
            // The empty pair of quotes stays in the output because the pattern for extern "C"
            // looks for it.
            out += QLatin1String("\"\"");
            continue;
        }
        out += c;
        if (c == QLatin1Char('\n'))
            lineStart = true;
        else if (!c.isSpace())
            lineStart = false;
    }
    return out;
}

struct Definition {
    QString name;        // qualified by its named namespaces
    bool unnamed;        // inside an unnamed namespace
};

// The classes, structs, unions and enums a file defines outside any function
// or class body.
QList<Definition> definitions(const QString &text)
{
    // Group 1 is empty for an unnamed namespace; for a nested one such as a::b it holds the whole
    // name.
    static const QRegularExpression namespaceHead(
        QStringLiteral("(?:^|[;{}\\s])(?:inline\\s+)?namespace\\s*([\\w:]*)\\s*$"));
    // The lazy group of words skips anything between the keyword and the name, such as an export
    // macro: in "class EXPORT Foo : public Bar" it tries EXPORT as the name, fails to reach the
    // end of the head, and settles on Foo.
    static const QRegularExpression typeHead(QStringLiteral(
        "\\b(?:class|struct|union|enum(?:\\s+(?:class|struct))?)\\s+(?:\\[\\[[^\\]]*\\]\\]\\s*)?"
        "(?:\\w+\\s+)*?(\\w+(?:::\\w+)*)\\s*(?:final\\s*)?(?::[^;{}]*)?$"));
    static const QRegularExpression externC(QStringLiteral("\\bextern\\s*\"\"\\s*$"));
    // Transparent is an extern "C" block, which adds nothing to a name. Other is a body whose
    // contents are ignored: a type, a function or an initialiser.
    enum Kind { NamedNamespace, UnnamedNamespace, Transparent, Other };
    struct Scope { Kind kind; QString name; };

    QList<Definition> found;
    QList<Scope> scopes;
    const QString src = code(text);
    // The head of a brace is the text since the last semicolon or brace; headStart marks where it
    // begins.
    int headStart = 0;
    for (int i = 0; i < src.size(); ++i) {
        const QChar c = src[i];
        if (c == QLatin1Char(';')) {
            headStart = i + 1;
        } else if (c == QLatin1Char('}')) {
            // A surplus closing brace is ignored, so the stack is not popped when empty.
            if (!scopes.isEmpty())
                scopes.removeLast();
            headStart = i + 1;
        } else if (c == QLatin1Char('{')) {
            const QString head = src.mid(headStart, i - headStart).simplified();
            headStart = i + 1;
            const bool atFileLevel = std::all_of(scopes.cbegin(), scopes.cend(),
                                                 [](const Scope &s) { return s.kind != Other; });
            if (!atFileLevel) {
                // Braces inside a body are pushed as well, so that each closing brace removes its
                // own scope.
                scopes.append(Scope{Other, {}});
                continue;
            }
            if (const auto m = namespaceHead.match(head); m.hasMatch()) {
                const QString name = m.captured(1);
                scopes.append(Scope{name.isEmpty() ? UnnamedNamespace : NamedNamespace, name});
                continue;
            }
            if (externC.match(head).hasMatch()) {
                scopes.append(Scope{Transparent, {}});
                continue;
            }
            const auto m = typeHead.match(head);
            // Only the text from the type keyword on is tested for a parenthesis or equals sign.
            // In "Q_DECLARE_METATYPE(Foo) struct Bar final" the macro's parentheses come earlier,
            // so Bar still counts.
            const QString declaration = m.hasMatch() ? head.mid(m.capturedStart(0)) : QString();
            if (m.hasMatch() && !declaration.contains(QLatin1Char('(')) && !declaration.contains(QLatin1Char('='))) {
                QStringList path;
                bool unnamed = false;
                // The enclosing named namespaces form the prefix, as in budget::Row; one unnamed
                // namespace at any depth makes the type private to its file.
                for (const Scope &s : scopes) {
                    if (s.kind == NamedNamespace)
                        path << s.name;
                    unnamed = unnamed || s.kind == UnnamedNamespace;
                }
                path << m.captured(1);
                found.append({path.join(QLatin1String("::")), unnamed});
            }
            scopes.append(Scope{Other, {}});
        }
    }
    return found;
}

// name -> the files that define it where other files can see it.
QMap<QString, QStringList> sharedDefinitions(const QString &root, bool headers)
{
    QMap<QString, QStringList> byName;
    QDirIterator it(root, {headers ? QStringLiteral("*.h") : QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // A file that defines a name twice is listed twice, which also counts as a clash later.
        // Types in unnamed namespaces are left out, since other files cannot share them.
        for (const Definition &d : definitions(QString::fromUtf8(f.readAll())))
            if (!d.unnamed)
                byName[d.name] << path.mid(root.size() + 1);
    }
    return byName;
}

} // namespace

class TestTypeNames : public QObject {
    Q_OBJECT

private slots:
    void readsDefinitions_data()
    {
        // Each row gives a piece of source and the names expected from it, in the order they
        // appear.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shared");   // names visible to other files
        QTest::newRow("global struct") << "struct CellContext {\n int a;\n};\n" << QStringList{"CellContext"};
        QTest::newRow("forward declaration") << "struct CellContext;\nclass A;\n" << QStringList{};
        QTest::newRow("class with a base") << "class FrmA : public QWidget {\n Q_OBJECT\n struct Inner { int x; };\n};"
                                           << QStringList{"FrmA"};
        QTest::newRow("enum class with a type") << "enum class AfterWrite : int { None, Row };" << QStringList{"AfterWrite"};
        QTest::newRow("unnamed namespace") << "namespace {\nstruct Row { int a; };\n}\nstruct Other {};"
                                           << QStringList{"Other"};
        QTest::newRow("named namespace") << "namespace budget {\nstruct Row { int a; };\n}" << QStringList{"budget::Row"};
        QTest::newRow("inside a function") << "void f()\n{\n    struct Local { int a; };\n    if (x) { }\n}"
                                           << QStringList{};
        QTest::newRow("comment and string") << "// struct A {\nconst char *s = \"struct B {\";\n/* class C { */"
                                            << QStringList{};
        QTest::newRow("after a macro") << "Q_DECLARE_METATYPE(Foo)\nstruct Bar final {\n};" << QStringList{"Bar"};
        QTest::newRow("nested type defined outside its class") << "struct Pattern::Token {\n int a;\n};"
                                                               << QStringList{"Pattern::Token"};
        QTest::newRow("template") << "template <typename T>\nstruct Box {\n T v;\n};" << QStringList{"Box"};
        QTest::newRow("function returning a struct") << "struct Row makeRow(int a)\n{\n return {};\n}"
                                                     << QStringList{};
    }

    void readsDefinitions()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shared);
        QStringList names;
        for (const Definition &d : definitions(text))
            if (!d.unnamed)
                names << d.name;
        QCOMPARE(names, shared);
    }

    void noTwoFilesDefineOneType()
    {
        const QString src = QStringLiteral(DUMARET_SOURCE_DIR "/src");
        const auto headers = sharedDefinitions(src, true);
        const auto sources = sharedDefinitions(src, false);
        // Without this, a wrong source path would find nothing and the test would pass.
        QVERIFY(!headers.isEmpty());
        QStringList clashes;
        for (auto it = headers.cbegin(); it != headers.cend(); ++it)
            if (it.value().size() > 1)
                clashes << it.key() + ": " + it.value().join(QLatin1String(", "));
        // Source files are compared with each other and with the headers; clashes among headers
        // alone are caught by the loop above.
        for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
            const QStringList files = it.value() + headers.value(it.key());
            if (files.size() > 1)
                clashes << it.key() + ": " + files.join(QLatin1String(", "));
        }
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestTypeNames)
#include "tst_typenames.moc"
