/*
 * Turns the text of a report template into a ReportTemplate, one statement per line. Loading reads
 * the file and hands its text to the parse step, which cuts each line into tokens and passes them
 * to a Parser that picks a handler by the first word. The Parser carries the current section from
 * line to line, so items land in the section opened last before them. Columns and fonts must be
 * declared above the items that use them, while groups and formulas may come later, because
 * references to them are checked after the last line. The caller's template is replaced only when
 * everything succeeded.
 */
#include "platform/report/ReportTemplate.h"

#include <QFile>

namespace report {

// Short name of the section, used by parse() in its error messages. The level is added for group
// sections alone, so a group header of level 2 gives "GH2".
QString SectionSpec::code() const
{
    switch (kind) {
    case SectionKind::ReportHeader: return QStringLiteral("RH");
    case SectionKind::PageHeader: return QStringLiteral("PH");
    case SectionKind::GroupHeader: return QStringLiteral("GH") + QString::number(level);
    case SectionKind::Detail: return QStringLiteral("D");
    case SectionKind::GroupFooter: return QStringLiteral("GF") + QString::number(level);
    case SectionKind::PageFooter: return QStringLiteral("PF");
    case SectionKind::ReportFooter: return QStringLiteral("RF");
    }
    // Reached when kind matches none of the cases; the caller then gets an empty string.
    return {};
}

// Puts in the "default" font that Parser::font() copies as its starting point, and lets an item
// say font=default without any font line in the template.
ReportTemplate::ReportTemplate()
{
    fonts.insert(QStringLiteral("default"), FontSpec());
}

namespace {

// One word of a line. The key is in lower case, the value keeps the case it was written in, so
// each reader decides whether case matters.
struct Token {
    QString key;     // empty unless written key=value
    QString value;
};

// Splits one line into tokens: words, "quoted text" (\" and \\ escaped),
// key=value and key="quoted value"; '#' outside quotes starts a comment.
bool tokenize(const QString &line, QVector<Token> *out, QString *error)
{
    int i = 0;
    const int n = int(line.size());
    // Each round reads one token. Quoted and bare pieces that touch are joined: ab"c d"e is the
    // single token "abc de".
    while (i < n) {
        while (i < n && line[i].isSpace())
            ++i;
        // Tested only where a token would begin, so '#' inside a word, as in a#b, stays part of
        // that word.
        if (i >= n || line[i] == QLatin1Char('#'))
            break;
        Token t;
        QString cur;
        // Stays true for the rest of the token once a quote was opened, so an '=' after quoted
        // text is plain text: "a"=b is the value a=b without a key.
        bool quoted = false;
        while (i < n && !line[i].isSpace()) {
            const QChar c = line[i];
            if (c == QLatin1Char('"')) {
                quoted = true;
                ++i;
                bool closed = false;
                while (i < n) {
                    // \n becomes a line break; after any other backslash the next character is
                    // taken as it is. A backslash at the very end of the line has nothing to
                    // escape and is kept, and the missing closing quote is then reported below.
                    if (line[i] == QLatin1Char('\\') && i + 1 < n) {
                        const QChar e = line[i + 1];
                        cur += e == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : e;
                        i += 2;
                    } else if (line[i] == QLatin1Char('"')) {
                        closed = true;
                        ++i;
                        break;
                    } else {
                        cur += line[i++];
                    }
                }
                if (!closed) {
                    *error = QStringLiteral("thiếu dấu \" đóng");
                    return false;
                }
            } else if (c == QLatin1Char('=') && !quoted && t.key.isEmpty() && !cur.isEmpty()) {
                // Only the first '=' splits, and only with something before it: when=x=1 gives key
                // "when" and value "x=1", while =x stays a value without a key.
                t.key = cur.toLower();
                cur.clear();
                ++i;
            } else {
                cur += c;
                ++i;
            }
        }
        // Appended even when empty, so "" counts as a token and a text item can have empty text.
        t.value = cur;
        out->append(t);
    }
    return true;
}

bool toNumber(const QString &s, double *v)
{
    bool ok = false;
    *v = s.toDouble(&ok);
    return ok;
}

// Matches without regard to case; *k is left alone when the word is unknown.
bool parseSectionKind(const QString &word, SectionKind *k)
{
    static const QHash<QString, SectionKind> names = {
        {QStringLiteral("reportheader"), SectionKind::ReportHeader},
        {QStringLiteral("pageheader"), SectionKind::PageHeader},
        {QStringLiteral("groupheader"), SectionKind::GroupHeader},
        {QStringLiteral("detail"), SectionKind::Detail},
        {QStringLiteral("groupfooter"), SectionKind::GroupFooter},
        {QStringLiteral("pagefooter"), SectionKind::PageFooter},
        {QStringLiteral("reportfooter"), SectionKind::ReportFooter},
    };
    auto it = names.constFind(word.toLower());
    if (it == names.constEnd())
        return false;
    *k = *it;
    return true;
}

// Matches without regard to case and leaves *k alone when the word is unknown. The item that shows
// a formula is "formulafield" because "formula" is the statement that declares one.
bool parseItemKind(const QString &word, ItemKind *k)
{
    static const QHash<QString, ItemKind> names = {
        {QStringLiteral("text"), ItemKind::Text},       {QStringLiteral("field"), ItemKind::Field},
        {QStringLiteral("formulafield"), ItemKind::Formula}, {QStringLiteral("sum"), ItemKind::Sum},
        {QStringLiteral("count"), ItemKind::Count},     {QStringLiteral("calc"), ItemKind::Calc},
        {QStringLiteral("line"), ItemKind::Line},
        {QStringLiteral("box"), ItemKind::Box},
    };
    auto it = names.constFind(word.toLower());
    if (it == names.constEnd())
        return false;
    *k = *it;
    return true;
}

// Holds what must survive from one line to the next while parse() feeds it statements. It writes
// straight into the template it was given, which has to outlive it and may be half filled after an
// error.
class Parser {
public:
    explicit Parser(ReportTemplate *t) : m_t(t) {}
    // Counted from 1 and set by parse() before each statement; item() stores it so that checks
    // made after the last line can still name the item's line.
    int lineNo = 0;
    bool statement(const QVector<Token> &tok, QString *error);

private:
    bool paper(const QVector<Token> &tok, QString *error);
    bool margins(const QVector<Token> &tok, QString *error);
    bool font(const QVector<Token> &tok, QString *error);
    bool section(const QVector<Token> &tok, QString *error);
    bool item(ItemKind kind, const QVector<Token> &tok, QString *error);
    bool itemOption(ItemSpec &it, const Token &t, QString *error);
    ReportTemplate *m_t;
    // Points at the last element of m_t->sections, null before the first section line. Appending a
    // section can move the elements, so section() takes the pointer again after each append.
    SectionSpec *m_section = nullptr;
};

// Runs one line. It reads tok[0] at once, so the list must not be empty, and every failure path
// writes to *error, which must not be null.
bool Parser::statement(const QVector<Token> &tok, QString *error)
{
    const QString word = tok[0].value.toLower();
    if (!tok[0].key.isEmpty()) {
        *error = QStringLiteral("dòng phải bắt đầu bằng một từ khoá");
        return false;
    }
    if (word == QLatin1String("paper"))
        return paper(tok, error);
    if (word == QLatin1String("margins"))
        return margins(tok, error);
    if (word == QLatin1String("font"))
        return font(tok, error);
    // The name is stored in lower case because formulafield, if= and ifnot= lower theirs too.
    // Without default= the stored text is empty.
    if (word == QLatin1String("formula")) {
        if (tok.size() < 2 || !tok[1].key.isEmpty() || tok[1].value.isEmpty()) {
            *error = QStringLiteral("formula cần một tên");
            return false;
        }
        QString def;
        for (int i = 2; i < tok.size(); ++i) {
            if (tok[i].key != QLatin1String("default")) {
                *error = QStringLiteral("formula chỉ nhận default=");
                return false;
            }
            def = tok[i].value;
        }
        m_t->formulas.insert(tok[1].value.toLower(), def);
        return true;
    }
    if (word == QLatin1String("group")) {
        bool ok = false;
        // Two forms are accepted: "group 1 dept" with three tokens and "group 1 dept sort" with
        // four. Any other shape leaves ok false, which also keeps tok[2] from being read when it
        // is not there.
        const bool sort = tok.size() == 4 && tok[3].key.isEmpty() && tok[3].value.toLower() == QLatin1String("sort");
        const int level = tok.size() == 3 || sort ? tok[1].value.toInt(&ok) : 0;
        // Levels must come in order without gaps, since a level is its position in groupColumns
        // plus one: after one group only 2 is accepted, neither 1 nor 3.
        if (!ok || level != m_t->groupColumns.size() + 1 || tok[2].value.isEmpty()) {
            *error = QStringLiteral("group cần số cấp (1, 2, ... theo thứ tự), tên cột và có thể 'sort'");
            return false;
        }
        m_t->groupColumns << tok[2].value;
        // A single flag for the whole template: 'sort' on one group line sets it, and later lines
        // without the word do not clear it.
        m_t->sortGroups = m_t->sortGroups || sort;
        return true;
    }
    if (word == QLatin1String("column")) {
        double x = 0, w = 0;
        // The size test comes first so that the token reads after it stay in range. X may be
        // negative, the width may not; items take both over as millimetres.
        if (tok.size() != 4 || !tok[1].key.isEmpty() || !toNumber(tok[2].value, &x) || !toNumber(tok[3].value, &w)
            || w < 0) {
            *error = QStringLiteral("column cần tên, X và chiều rộng");
            return false;
        }
        m_t->columns.insert(tok[1].value.toLower(), qMakePair(x, w));
        return true;
    }
    if (word == QLatin1String("section"))
        return section(tok, error);
    // Item words are tried last, after the statement words above.
    ItemKind kind;
    if (parseItemKind(word, &kind)) {
        // item() appends through m_section without testing it, so items before the first section
        // line must be stopped here.
        if (!m_section) {
            *error = QStringLiteral("phần tử nằm ngoài section");
            return false;
        }
        return item(kind, tok, error);
    }
    *error = QStringLiteral("từ khoá lạ '%1'").arg(tok[0].value);
    return false;
}

// Size and orientation may come in any order, and of two sizes the later one wins. What is not
// mentioned keeps its value.
bool Parser::paper(const QVector<Token> &tok, QString *error)
{
    for (int i = 1; i < tok.size(); ++i) {
        const QString v = tok[i].value.toLower();
        if (v == QLatin1String("a4"))
            m_t->paper = QPageSize::A4;
        else if (v == QLatin1String("a5"))
            m_t->paper = QPageSize::A5;
        else if (v == QLatin1String("a3"))
            m_t->paper = QPageSize::A3;
        else if (v == QLatin1String("portrait"))
            m_t->orientation = QPageLayout::Portrait;
        else if (v == QLatin1String("landscape"))
            m_t->orientation = QPageLayout::Landscape;
        else {
            *error = QStringLiteral("khổ giấy lạ '%1'").arg(tok[i].value);
            return false;
        }
    }
    return true;
}

// Sides are set by name, so a line such as "margins left=10 top=12" leaves right and bottom as
// they were.
bool Parser::margins(const QVector<Token> &tok, QString *error)
{
    for (int i = 1; i < tok.size(); ++i) {
        double v = 0;
        if (!toNumber(tok[i].value, &v) || v < 0) {
            *error = QStringLiteral("lề không hợp lệ '%1'").arg(tok[i].value);
            return false;
        }
        const QString &k = tok[i].key;
        if (k == QLatin1String("left"))
            m_t->marginLeft = v;
        else if (k == QLatin1String("top"))
            m_t->marginTop = v;
        else if (k == QLatin1String("right"))
            m_t->marginRight = v;
        else if (k == QLatin1String("bottom"))
            m_t->marginBottom = v;
        else {
            *error = QStringLiteral("margins nhận left= top= right= bottom=");
            return false;
        }
    }
    return true;
}

bool Parser::font(const QVector<Token> &tok, QString *error)
{
    if (tok.size() < 2 || !tok[1].key.isEmpty()) {
        *error = QStringLiteral("font cần một tên");
        return false;
    }
    // Copies the default font as it stands at this line: "font default size=9" affects fonts
    // declared below it, not those above. Bold, italic and underline can only be switched on, so a
    // font cannot drop one that the default has.
    FontSpec f = m_t->fonts.value(QStringLiteral("default"));
    for (int i = 2; i < tok.size(); ++i) {
        const Token &t = tok[i];
        if (t.key == QLatin1String("family"))
            f.family = t.value;
        else if (t.key == QLatin1String("size")) {
            if (!toNumber(t.value, &f.size) || f.size <= 0) {
                *error = QStringLiteral("cỡ chữ không hợp lệ");
                return false;
            }
        } else if (t.key.isEmpty() && t.value == QLatin1String("bold"))
            f.bold = true;
        else if (t.key.isEmpty() && t.value == QLatin1String("italic"))
            f.italic = true;
        else if (t.key.isEmpty() && t.value == QLatin1String("underline"))
            f.underline = true;
        else {
            *error = QStringLiteral("tuỳ chọn font lạ '%1'").arg(t.value);
            return false;
        }
    }
    m_t->fonts.insert(tok[1].value.toLower(), f);
    return true;
}

// Opens a section, which then receives the items of the following lines until the next section
// line.
bool Parser::section(const QVector<Token> &tok, QString *error)
{
    SectionSpec s;
    if (tok.size() < 2 || !parseSectionKind(tok[1].value, &s.kind)) {
        *error = QStringLiteral("loại section lạ");
        return false;
    }
    int i = 2;
    // Group sections need a level right after the kind. Whether such a group exists is checked at
    // the end of parse(), because the group line may come later.
    if (s.kind == SectionKind::GroupHeader || s.kind == SectionKind::GroupFooter) {
        bool ok = false;
        s.level = i < tok.size() && tok[i].key.isEmpty() ? tok[i].value.toInt(&ok) : 0;
        if (!ok || s.level < 1) {
            *error = QStringLiteral("section nhóm cần số cấp");
            return false;
        }
        ++i;
    }
    // Options that make sense for one kind only test that kind as well, so "repeat" outside a
    // group header or "lastpage" outside a page footer ends in the unknown option error. The page
    // position words share one field, so the last one written counts.
    for (; i < tok.size(); ++i) {
        const Token &t = tok[i];
        if (t.key == QLatin1String("height")) {
            if (!toNumber(t.value, &s.height) || s.height < 0) {
                *error = QStringLiteral("chiều cao không hợp lệ");
                return false;
            }
        } else if (t.key == QLatin1String("if"))
            s.ifFormula = t.value.toLower();
        else if (t.key == QLatin1String("ifnot"))
            s.ifNotFormula = t.value.toLower();
        else if (t.key == QLatin1String("when")) {
            // The expression parser is given the same error string to fill, and parse() puts the
            // line number in front.
            if (!s.when.parse(t.value, error))
                return false;
        } else if (t.key.isEmpty() && t.value == QLatin1String("hidden"))
            s.hidden = true;
        else if (t.key.isEmpty() && t.value == QLatin1String("firstpage"))
            s.pagePos = SectionSpec::FirstPage;
        else if (t.key.isEmpty() && t.value == QLatin1String("notfirstpage"))
            s.pagePos = SectionSpec::NotFirstPage;
        else if (t.key.isEmpty() && t.value == QLatin1String("lastpage") && s.kind == SectionKind::PageFooter)
            s.pagePos = SectionSpec::LastPage;
        else if (t.key.isEmpty() && t.value == QLatin1String("notlastpage") && s.kind == SectionKind::PageFooter)
            s.pagePos = SectionSpec::NotLastPage;
        else if (t.key.isEmpty() && t.value == QLatin1String("repeat") && s.kind == SectionKind::GroupHeader)
            s.repeat = true;
        else if (t.key.isEmpty() && t.value == QLatin1String("keep") && s.kind == SectionKind::GroupFooter)
            s.keep = true;
        else if (t.key.isEmpty() && t.value == QLatin1String("newpageafter"))
            s.newPageAfter = true;
        else {
            *error = QStringLiteral("tuỳ chọn section lạ '%1'").arg(t.value);
            return false;
        }
    }
    m_t->sections.append(s);
    m_section = &m_t->sections.last();
    return true;
}

// Reads an item in fixed order: its content if the kind has one, then the position, then options
// in any order. The item joins the section only after all of it was accepted.
bool Parser::item(ItemKind kind, const QVector<Token> &tok, QString *error)
{
    ItemSpec it;
    it.kind = kind;
    it.line = lineNo;
    int i = 1;
    const bool hasSource = kind != ItemKind::Count && kind != ItemKind::Line && kind != ItemKind::Box;
    if (hasSource) {
        if (tok.size() < 2 || !tok[1].key.isEmpty()) {
            *error = QStringLiteral("phần tử thiếu nội dung");
            return false;
        }
        // Text and calc expressions keep their case. The others name a column or formula and are
        // lowered, which definesFormula() checks and usedNames() rely on.
        it.source = kind == ItemKind::Text || kind == ItemKind::Calc ? tok[1].value : tok[1].value.toLower();
        if (kind == ItemKind::Calc && !it.calc.parse(it.source, error))
            return false;
        i = 2;
    }
    // Filled as x, y, width, height. The column form sets 0 and 2 from the columns and reads 1 and
    // 3 from the line.
    double g[4];
    double probe = 0;
    // A word that is not a number here means the column form. A column whose name reads as a
    // number therefore cannot be used this way, and lines must give four numbers.
    if (kind != ItemKind::Line && i < tok.size() && tok[i].key.isEmpty() && !toNumber(tok[i].value, &probe)) {
        // A column of the column model (or a span "first:last") gives X and W.
        const QStringList span = tok[i].value.toLower().split(QLatin1Char(':'));
        const auto first = m_t->columns.constFind(span.first()), last = m_t->columns.constFind(span.last());
        if (span.size() > 2 || first == m_t->columns.constEnd() || last == m_t->columns.constEnd()) {
            *error = QStringLiteral("cột chưa khai báo '%1'").arg(tok[i].value);
            return false;
        }
        // The span runs from the left edge of the first column to the right edge of the last. With
        // a at 10 and 20 wide, c at 50 and 15 wide, a:c gives X 10 and width 50 + 15 - 10 = 55.
        // Written backwards, c:a gives 10 + 20 - 50 = -20, which the check for negative sizes
        // below rejects.
        g[0] = first->first;
        g[2] = last->first + last->second - first->first;
        ++i;
        for (int k : {1, 3}) {
            if (i >= tok.size() || !tok[i].key.isEmpty() || !toNumber(tok[i].value, &g[k])) {
                *error = QStringLiteral("phần tử theo cột cần Y và chiều cao (mm)");
                return false;
            }
            ++i;
        }
    } else {
        for (int k = 0; k < 4; ++k, ++i) {
            if (i >= tok.size() || !tok[i].key.isEmpty() || !toNumber(tok[i].value, &g[k])) {
                *error = QStringLiteral("phần tử cần bốn số toạ độ (mm)");
                return false;
            }
        }
    }
    it.x = g[0];
    it.y = g[1];
    it.w = g[2];
    it.h = g[3];
    // A line keeps the sign of its width and height.
    if (kind != ItemKind::Line && (it.w < 0 || it.h < 0)) {
        *error = QStringLiteral("chiều rộng, chiều cao không được âm");
        return false;
    }
    for (; i < tok.size(); ++i)
        if (!itemOption(it, tok[i], error))
            return false;
    // Checked after the options because font= can stand anywhere among them. The font must be
    // declared on an earlier line; an item without font= passes.
    if (!it.font.isEmpty() && !m_t->fonts.contains(it.font)) {
        *error = QStringLiteral("font chưa khai báo '%1'").arg(it.font);
        return false;
    }
    m_section->items.append(it);
    return true;
}

// Applies one option to the item. Keywords are compared in lower case, while expressions and the
// zero text use the value as written. Clearing ok leads to the shared message at the end; the
// paths that return early have set their own.
bool Parser::itemOption(ItemSpec &it, const Token &t, QString *error)
{
    const QString v = t.value.toLower();
    bool ok = true;
    if (t.key.isEmpty()) {
        if (v == QLatin1String("wrap"))
            it.wrap = true;
        else if (v == QLatin1String("border"))
            it.border = true;
        else if (v == QLatin1String("blankzero")) {
            // The flag tells an empty zero text from none at all, so blankzero does the same as
            // zero="".
            it.fmt.hasZeroText = true;
            it.fmt.zeroText.clear();
        }
        else if (v == QLatin1String("running"))
            it.running = true;
        else if (v == QLatin1String("amount"))
            it.fmt.amount = true;
        else if (v == QLatin1String("brackets"))
            it.fmt.brackets = true;
        else if (v == QLatin1String("date"))
            it.fmt.date = true;
        else if (v == QLatin1String("words"))
            it.fmt.words = true;
        else
            ok = false;
    } else if (t.key == QLatin1String("where") || t.key == QLatin1String("when") || t.key == QLatin1String("boldwhen")) {
        Expr &e = t.key == QLatin1String("where") ? it.where : t.key == QLatin1String("when") ? it.when : it.boldWhen;
        if (!e.parse(t.value, error))
            return false;
        // Tested after the expression has been parsed, so a malformed where= is reported as such
        // even on an item that may not have one.
        if (t.key == QLatin1String("where") && it.kind != ItemKind::Sum && it.kind != ItemKind::Count) {
            *error = QStringLiteral("where= chỉ dùng cho sum và count");
            return false;
        }
    } else if (t.key == QLatin1String("zero")) {
        it.fmt.hasZeroText = true;
        it.fmt.zeroText = t.value;
    } else if (t.key == QLatin1String("style")) {
        if (v == QLatin1String("solid"))
            it.lineStyle = 0;
        else if (v == QLatin1String("dot"))
            it.lineStyle = 1;
        else if (v == QLatin1String("dash"))
            it.lineStyle = 2;
        else
            ok = false;
    } else if (t.key == QLatin1String("shade")) {
        // A value that is no number and one outside 0 to 100 both end in the same error.
        it.shade = t.value.toDouble(&ok);
        ok = ok && it.shade >= 0 && it.shade <= 100;
    } else if (t.key == QLatin1String("font")) {
        it.font = v;
    } else if (t.key == QLatin1String("align")) {
        if (v == QLatin1String("left"))
            it.align = Align::Left;
        else if (v == QLatin1String("center"))
            it.align = Align::Center;
        else if (v == QLatin1String("right"))
            it.align = Align::Right;
        else
            ok = false;
    } else if (t.key == QLatin1String("divide")) {
        // Whole numbers above zero only, so the divisor can never be 0.
        it.fmt.divide = t.value.toLongLong(&ok);
        ok = ok && it.fmt.divide > 0;
    } else if (t.key == QLatin1String("decimals")) {
        it.fmt.decimals = t.value.toInt(&ok);
        ok = ok && it.fmt.decimals >= 0 && it.fmt.decimals <= 6;
    } else if (t.key == QLatin1String("pad")) {
        it.pad = t.value.toDouble(&ok);
    } else if (t.key == QLatin1String("pen")) {
        it.penWidth = t.value.toDouble(&ok);
    } else if (t.key == QLatin1String("scope")) {
        if (v == QLatin1String("report"))
            it.scope = SumScope::Report;
        else if (v == QLatin1String("page"))
            it.scope = SumScope::Page;
        else if (v.startsWith(QLatin1String("group"))) {
            it.scope = SumScope::Group;
            // Takes the digits after the five letters of "group": group2 gives level 2, while
            // plain "group" leaves an empty string that fails to convert. The upper limit is
            // checked in parse(), once all groups are known.
            it.scopeLevel = v.mid(5).toInt(&ok);
            ok = ok && it.scopeLevel > 0;
        } else
            ok = false;
    } else {
        ok = false;
    }
    // Puts the option together again as it was written, key=value or the bare word, with the key
    // in lower case.
    if (!ok)
        *error = QStringLiteral("tuỳ chọn lạ '%1'").arg(t.key.isEmpty() ? t.value : t.key + QLatin1Char('=') + t.value);
    return ok;
}

} // namespace

// Stops at the first error and leaves *out untouched in that case, since all work is done on a
// local template that is moved out at the end. error may be null.
bool ReportTemplate::parse(const QString &text, ReportTemplate *out, QString *error)
{
    ReportTemplate t;
    Parser p(&t);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QVector<Token> tok;
        // The helpers write their message without a null test, so they get this local string
        // instead of the caller's pointer.
        QString why;
        p.lineNo = n + 1;
        // Blank and comment lines give no tokens and are skipped, which also keeps the promise
        // that statement() gets at least one. A carriage return left by the split is white space
        // to tokenize().
        if (!tokenize(lines[n], &tok, &why) || (!tok.isEmpty() && !p.statement(tok, &why))) {
            if (error)
                *error = QStringLiteral("dòng %1: %2").arg(n + 1).arg(why);
            return false;
        }
    }
    // These checks need the whole template, as a group or formula may be declared below the place
    // that uses it. Columns of the data are not checked here; usedNames() lists them.
    for (const SectionSpec &s : std::as_const(t.sections)) {
        if (s.level > t.groupColumns.size()) {
            if (error)
                *error = QStringLiteral("section %1 không có nhóm tương ứng").arg(s.code());
            return false;
        }
        for (const ItemSpec &it : s.items) {
            // With two groups declared, scope=group3 passes itemOption() but fails here.
            if (it.scope == SumScope::Group && it.scopeLevel > t.groupColumns.size()) {
                if (error)
                    *error = QStringLiteral("scope=group%1 không có nhóm tương ứng").arg(it.scopeLevel);
                return false;
            }
            if (it.kind == ItemKind::Formula && !t.definesFormula(it.source)) {
                if (error)
                    *error = QStringLiteral("dòng %1: công thức '%2' chưa khai báo").arg(it.line).arg(it.source);
                return false;
            }
        }
        // An empty name means the section has no such condition.
        for (const QString &f : {s.ifFormula, s.ifNotFormula})
            if (!f.isEmpty() && !t.definesFormula(f)) {
                if (error)
                    *error = QStringLiteral("section %1: công thức '%2' chưa khai báo").arg(s.code(), f);
                return false;
            }
    }
    *out = std::move(t);
    return true;
}

// Collects in lower case the names the template takes from the data: group columns, sources of
// fields and sums, and names inside expressions. Hidden sections are included.
QSet<QString> ReportTemplate::usedNames() const
{
    QSet<QString> out;
    // Group columns are stored as written, so they are lowered here; item() has already lowered
    // the sources added below.
    for (const QString &g : groupColumns)
        out.insert(g.toLower());
    for (const SectionSpec &s : sections) {
        s.when.names(&out);
        for (const ItemSpec &it : s.items) {
            // Other kinds add nothing from their source: for a formula item it names a formula,
            // and a calc item's names come from its parsed expression.
            if (it.kind == ItemKind::Field || it.kind == ItemKind::Sum)
                out.insert(it.source);
            for (const Expr *e : {&it.where, &it.calc, &it.when, &it.boldWhen})
                e->names(&out);
        }
    }
    return out;
}

// Reads the file as UTF-8 and parses it. *out changes only on success, and error may be null.
bool ReportTemplate::load(const QString &path, ReportTemplate *out, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Không đọc được mẫu báo cáo '%1': %2").arg(path, f.errorString());
        return false;
    }
    const QByteArray bytes = f.readAll();
    QString why;
    if (!parse(QString::fromUtf8(bytes), out, &why)) {
        // Wraps the message from parse(), which already names the line or section, so that the
        // user also sees which file is meant.
        if (error)
            *error = QStringLiteral("Mẫu báo cáo '%1' bị lỗi, %2").arg(path, why);
        return false;
    }
    return true;
}

} // namespace report
