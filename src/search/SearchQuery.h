#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The result list of a search or of the accounting data check: SQL with
// "?" placeholders and the values bound to them, never text typed by the
// user. Its rows carry the voucher id as `idct`.
struct Qrtracuu {
    QString sql;
    QVariantList values;
    bool readsReference = false;   // reads the reference file attached as "httk"
    bool marksInPlace = false;     // the vouchers are already marked (idcu = 1)
    bool check = false;            // rows of the accounting data check
    bool isEmpty() const { return sql.isEmpty(); }
};

// The conditions of the search window: the texts of its boxes by object
// name, and its four options.
struct SearchForm {
    QHash<QString, QString> boxes;
    bool chuadinhkhoan = false;   // "Chưa định khoản"
    bool ghigiamNSCD = false;     // "Ghi giảm NSCĐ"
    bool ghigiamNSNN = false;     // "Ghi giảm NSNN"
    bool chuacobangTH = false;    // "Chưa có bảng TH"
    QString text(const QString &box) const { return boxes.value(box); }
};

// One condition box of the search window.
struct SearchBox {
    enum class Kind { Number, Text, VoucherType };
    const char *name;
    const char *label;
    Kind kind;
    const char *field;
    const char *secondField;   // "" when the box filters one column
};

// The condition boxes in the order their conditions are joined; the date
// pairs come after the number boxes.
const QList<SearchBox> &searchBoxes();
// The group boxes: unit type, unit block, party type.
QStringList groupBoxes();
// The date boxes: Txtngaynhap1, Txtngaynhap2, Txtngayct1, Txtngayct2.
QStringList dateBoxes();

// The result columns shared by the search and the check, voucher id as `idct`.
QString resultColumns(const QString &descriptionExpression = QStringLiteral("chitietct.Diengiai"));

struct SearchBuild {
    bool ok = false;
    QString message;    // why there is no search (shown to the user)
    QString focusBox;   // the box to correct
    Qrtracuu query;
};

// Turns the conditions into the result list's statement. With "Chưa có
// bảng TH" the statement lists the marked vouchers; the caller marks them
// first (markVouchersWithoutSummary).
SearchBuild Taocautracuu(const SearchForm &form);

// A Like pattern for "begins with the text", the text's wildcards taken literally.
QString prefixPattern(const QString &text);
