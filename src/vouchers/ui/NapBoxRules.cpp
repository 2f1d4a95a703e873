#include "vouchers/ui/NapBoxRules.h"

#include "common/DateText.h"
#include "common/Dsthamkhao.h"
#include "common/SortKey.h"
#include "common/Thaychutat.h"
#include "common/ui/ThaychutatDieukhien.h"
#include "ledger/Timmuclucns.h"
#include "session/AppState.h"
#include "vouchers/NapRules.h"
#include "vouchers/NewVoucher.h"
#include "vouchers/Numbering.h"
#include "vouchers/ui/FrmNap.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <map>

namespace {

const QStringList &watched()
{
    static const QStringList names = {
        "TxtloaiCT", "Txtsoct", "Txtngayct", "Txtngaynhap", "Txtsoctgoc", "Txtnguoigiaodich", "Txtdiachidienthoai",
        "Txtnoidunggiaodich", "Txttennganhang", "Txttaikhoan", "Txtmakhobac", "Txtmasonsnn", "TxtTennganhangno",
        "TxtSHtaikhoannganhangno", "TxtTennganhangco", "TxtSHtaikhoannganhangco", "TxtmucNSCD", "TxttieumucNSCD",
        "TxtchitieuNSCD", "TxtmucNSNN", "TxttieumucNSNN", "TxtchitieuNSNN", "Txtloai", "Txtkhoan",
        "Txtchitieuloaikhoan",
    };
    return names;
}

const QStringList &remembering()
{
    static const QStringList names = {
        "TxtloaiCT", "Txtsoctgoc", "Txtnguoigiaodich", "Txtdiachidienthoai", "Txtnoidunggiaodich",
        "TxtTennganhangno", "TxtSHtaikhoannganhangno", "TxtTennganhangco", "TxtSHtaikhoannganhangco",
        "TxtchitieuNSCD", "TxtchitieuNSNN", "Txtchitieuloaikhoan", "TxtmucNSCD", "TxttieumucNSCD", "TxtmucNSNN",
        "TxttieumucNSNN",
    };
    return names;
}

const QStringList &selecting()
{
    static const QStringList names = {"TxtloaiCT", "Txtsoct", "Txtngayct", "Txtngaynhap", "TxtmucNSCD",
                                      "TxttieumucNSCD", "TxtmucNSNN", "TxttieumucNSNN", "Txtloai", "Txtkhoan"};
    return names;
}

// Free-text boxes cut and cleaned on every leave in entry.
int cutLength(const QString &name)
{
    static const std::map<QString, int> lengths = {
        {"Txtmasonsnn", 50}, {"Txtmakhobac", 50}, {"Txttaikhoan", 50}, {"Txtnguoigiaodich", 150},
        {"Txtsoctgoc", 150}, {"TxtchitieuNSNN", 150}, {"Txtchitieuloaikhoan", 150},
        {"Txtdiachidienthoai", 253}, {"Txtnoidunggiaodich", 253}, {"Txttennganhang", 253},
    };
    const auto it = lengths.find(name);
    return it == lengths.end() ? 0 : it->second;
}

int keyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return PhimEnter;
    case Qt::Key_Space: return PhimSpace;
    case Qt::Key_Comma: return PhimComma;
    default: return qtKey;
    }
}

} // namespace

NapBoxRules::NapBoxRules(FrmNap *window) : QObject(window), m_w(window) {}

QLineEdit *NapBoxRules::box(const char *name) const
{
    return m_w->findChild<QLineEdit *>(QLatin1String(name));
}

void NapBoxRules::install()
{
    for (const QString &name : watched())
        if (auto *b = m_w->findChild<QLineEdit *>(name))
            b->installEventFilter(this);
}

bool NapBoxRules::eventFilter(QObject *watchedObject, QEvent *event)
{
    auto *b = qobject_cast<QLineEdit *>(watchedObject);
    if (b) {
        if (event->type() == QEvent::FocusIn)
            entered(b);
        else if (event->type() == QEvent::FocusOut)
            left(b);
        else if (event->type() == QEvent::KeyRelease)
            m_lastKey = keyCode(static_cast<QKeyEvent *>(event)->key());
    }
    return QObject::eventFilter(watchedObject, event);
}

void NapBoxRules::entered(QLineEdit *b)
{
    const QString name = b->objectName();
    NapState &st = m_w->entryState();
    if (name == QLatin1String("Txtloai") || name == QLatin1String("Txtkhoan"))
        st.Giatricu = QStringLiteral("Txtloai") + box("Txtkhoan")->text();
    else if (remembering().contains(name))
        st.Giatricu = name + b->text();
    if (selecting().contains(name))
        QTimer::singleShot(0, b, [b] { b->selectAll(); });
}

bool NapBoxRules::changed(QLineEdit *b) const
{
    const QString name = b->objectName();
    const QString now = (name == QLatin1String("Txtloai") || name == QLatin1String("Txtkhoan"))
                            ? QStringLiteral("Txtloai") + box("Txtkhoan")->text()
                            : name + b->text();
    return m_w->state().Giatricu.compare(now, Qt::CaseInsensitive) != 0;
}

void NapBoxRules::left(QLineEdit *b)
{
    const QString name = b->objectName();
    const QString &mode = m_w->state().Txtchedorieng;
    if (name == QLatin1String("TxtloaiCT")) {
        typeLeft(b);
        return;
    }
    if (!isEntering(mode) && !isEditing(mode))
        return;
    if (name == QLatin1String("Txtngayct")) {
        const VoucherDate d = voucherDateRule(b->text(), app().Ngaykhoaso);
        b->setText(d.date);
        if (!d.date.isEmpty())
            box("Txtngaynhap")->setText(d.date);
        if (d.moved)
            QTimer::singleShot(0, b, [b] { b->setFocus(); });
        return;
    }
    if (name == QLatin1String("Txtngaynhap")) {
        QString date = b->text();
        b->setText(Ktrangay(date, {}, {}, {}, -1));
        return;
    }
    if (name == QLatin1String("Txtsoct")) {
        numberLeft(b);
        return;
    }
    if (name == QLatin1String("Txtnguoigiaodich"))
        Diennguoigiaodich();
    else if ((name == QLatin1String("Txtsoctgoc") || name == QLatin1String("Txtdiachidienthoai")
              || name == QLatin1String("Txtnoidunggiaodich"))
             && changed(b))
        Thaychutat(b, PhimTaicho, ds().Dschutat, QStringLiteral("chudu"), {});
    else if (name.contains(QLatin1String("nganhangno")) || name.contains(QLatin1String("nganhangco")))
        bankLeft(b);
    else if (name.contains(QLatin1String("NSCD")) || name.contains(QLatin1String("NSNN"))
             || name.startsWith(QLatin1String("Txtloai")) || name == QLatin1String("Txtkhoan")
             || name == QLatin1String("Txtchitieuloaikhoan"))
        budgetLeft(b);
    if (const int n = cutLength(name)) {
        const QString clean = Chuanhoachuoi(b->text().left(n));
        if (clean != b->text())
            b->setText(clean);
    }
}

void NapBoxRules::typeLeft(QLineEdit *b)
{
    const QString &mode = m_w->state().Txtchedorieng;
    if (!isEntering(mode) && !isViewing(mode))
        return;
    if (!changed(b) || !b->isModified())
        return;
    const QString header = box("Mloaict")->text();
    if (b->text().compare(header, Qt::CaseInsensitive) == 0)
        return;
    Recordset &types = ds().Dsloaict;
    if (types.isOpen() && types.findFirst(QStringLiteral("loaict"), b->text().trimmed())) {
        m_w->Chonloaict();
        return;
    }
    if (types.isOpen() && Thaychutat(b, PhimTaicho, types, QStringLiteral("loaict"), {}))
        m_w->Chonloaict();
    else
        b->setText(header);
}

void NapBoxRules::numberLeft(QLineEdit *b)
{
    if (!b->isModified())
        return;
    Recordset &types = ds().Dsloaict;
    const QString type = box("TxtloaiCT")->text().trimmed();
    if (!types.isOpen() || !types.findFirst(QStringLiteral("loaict"), type))
        return;
    box("txtSohieuct")->setText(types.value(QStringLiteral("chutat")).toString().toUpper() + QLatin1Char(' ')
                                + b->text().trimmed());
}

void NapBoxRules::Diennguoigiaodich()
{
    QLineEdit *payer = box("Txtnguoigiaodich");
    NapState &st = m_w->entryState();
    if (st.Giatricu.compare(QStringLiteral("Txtnguoigiaodich") + payer->text(), Qt::CaseInsensitive) == 0)
        return;
    Recordset &units = ds().Dsphongban;
    if (units.isOpen()
        && Thaychutat(payer, PhimEnter, units, QStringLiteral("tenphongban"), QStringLiteral("Maphongban"))) {
        box("Txtdiachidienthoai")->setText(units.value(QStringLiteral("diachi")).toString());
        box("Txttennganhang")->setText(units.value(QStringLiteral("tennganhang")).toString());
        box("Txttaikhoan")->setText(units.value(QStringLiteral("taikhoan")).toString());
        box("Txtmasonsnn")->setText(units.value(QStringLiteral("masonsnn")).toString());
        box("Txtmakhobac")->setText(units.value(QStringLiteral("makhobac")).toString());
        return;
    }
    Recordset &parties = ds().Dsdoituong;
    if (parties.isOpen() && Thaychutat(payer, m_lastKey, parties, QStringLiteral("tendoituong"), {}))
        box("Txtdiachidienthoai")->setText(parties.value(QStringLiteral("tenphongban")).toString());
}

void NapBoxRules::bankLeft(QLineEdit *b)
{
    if (!changed(b))
        return;
    Recordset &banks = ds().Dsnganhang;
    if (!banks.isOpen() || !Thaychutat(b, PhimTaicho, banks, QStringLiteral("tennganhang"), {}))
        return;
    const bool debit = b->objectName().endsWith(QLatin1String("no"));
    QLineEdit *name = box(debit ? "TxtTennganhangno" : "TxtTennganhangco");
    QLineEdit *account = box(debit ? "TxtSHtaikhoannganhangno" : "TxtSHtaikhoannganhangco");
    name->setText(banks.value(QStringLiteral("tennganhang")).toString());
    account->setText(banks.value(QStringLiteral("sohieutaikhoannganhang")).toString());
    QTimer::singleShot(0, account, [account] { account->setFocus(); });
}

void NapBoxRules::budgetLeft(QLineEdit *b)
{
    const QString name = b->objectName();
    struct Triple {
        const char *first, *second, *description;
        Recordset *list;
    };
    Triple t{"TxtmucNSCD", "TxttieumucNSCD", "TxtchitieuNSCD", &ds().DsMLNSCD};
    if (name.contains(QLatin1String("NSNN")))
        t = {"TxtmucNSNN", "TxttieumucNSNN", "TxtchitieuNSNN", &ds().DsMLNSNN};
    else if (name.startsWith(QLatin1String("Txtloai")) || name == QLatin1String("Txtkhoan")
             || name == QLatin1String("Txtchitieuloaikhoan"))
        t = {"Txtloai", "Txtkhoan", "Txtchitieuloaikhoan", &ds().Dsloaikhoan};
    QLineEdit *first = box(t.first), *second = box(t.second), *description = box(t.description);
    const bool isFirst = b == first, isDescription = b == description;
    const bool run = isFirst ? (changed(b) || second->text().isEmpty()) : changed(b);
    if (!run || !t.list->isOpen())
        return;
    if (!isDescription)
        description->clear();
    QString ma1 = first->text(), ma2 = second->text(), text = description->text();
    int caret = isDescription ? description->cursorPosition() : int(text.size());
    Timmuclucns(ma1, QLatin1String(t.first), ma2, text, caret, *t.list);
    first->setText(ma1);
    second->setText(ma2);
    description->setText(text);
}
