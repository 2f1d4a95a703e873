/*
 * Runs a modal asset search: the user fills condition boxes, the conditions are turned into a set
 * of marked assets, and the asset window is told to list them. One dialog is shared through
 * s_window and handed the current asset window on each opening, so hiding it keeps the typed
 * conditions while its close box discards them. Widgets are built from a table of names, and those
 * names then drive everything else: which boxes are read, which take numbers or dates, and which
 * list fills which box. An event filter on the text boxes finishes dates on leaving and handles
 * key releases, and a search begins by finishing the dates again.
 */
#include "assets/ui/FrmtracuuTS.h"

#include "assets/ui/FrmTSCD.h"
#include "assets/ui/TSCDListFilter.h"
#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "common/Thaychutat.h"
#include "common/ui/AmountBox.h"
#include "common/ui/BoxFocus.h"
#include "common/ui/ConditionBoxKeys.h"
#include "common/ui/SearchTitleBar.h"
#include "common/ui/MousePointer.h"
#include "common/ui/ThaychutatDieukhien.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
// The one search window, or null. A QPointer also drops to null by itself if the dialog is
// destroyed along with its parent.
QPointer<FrmtracuuTS> s_window;

// One place in a row of the form. The label goes unused for a "DBCombo..." entry, which shows no
// caption.
struct Cell {
    const char *label;
    const char *box;   // "Check..." and "Option..." are the two options; "DBCombo..." a list
};
// Rows of the form from top to bottom, built once. The box names become object names and are
// compared exactly by the lookups below, so renaming one here means renaming it in the target,
// number, date and copy tables and in keyReleased too.
const QList<QList<Cell>> &layoutRows()
{
    static const QList<QList<Cell>> rows = {
        {{"Tên đơn vị", "Txtphongban"}, {"", "DBCombophongban"}, {"Tên phòng, bộ phận", "Txtbophan"},
         {"", "DBCombobophan"}},
        {{"Tên loại TS", "Txttenloaits"}, {"", "DBComboloaits"}, {"Mã loại TS", "TxtMaloaiTS"},
         {"", "DBCombomaloaiTS"}, {"ĐV tính", "Txtdonvitinh"}},
        {{"Tên TS", "Txttents"}, {"Số hiệu TS", "Txtsohieuts"}, {"Mức HM", "Txttylehaomon"}},
        {{"Năm", "Txtnam"}, {"", "DBCombonam"}, {"Năm nhập sổ", "Txtnamnhapso"}, {"Số lượng", "Txtsoluong"},
         {"Số lượng tăng", "Txtsoluongtang"}, {"Số lượng giảm", "Txtsoluonggiam"}},
        {{"Đơn giá", "Txtdongia"}, {"Đơn giá tăng", "Txtdongiatang"}, {"Đơn giá giảm", "Txtdongiagiam"}},
        {{"Nguyên giá", "Txtnguyengia"}, {"Ng.giá tăng", "Txtnguyengiatang"}, {"Ng.giá giảm", "Txtnguyengiagiam"}},
        {{"H.mòn đầu sổ", "Txtsotienhaomondauso"}, {"Tăng H.mòn", "TxtSohaomontang"},
         {"Giảm H.mòn", "TxtSohaomongiam"}},
        {{"H.mòn luỹ kế", "Txtsotienhaomonluyke"}, {"Giá trị còn lại", "Txtgiatriconlai"},
         {"Tỷ lệ hao mòn cần kiểm tra lại", "Checkhaomonsai"}},
        {{"Quy cách", "Txtquycach"}, {"Phụ kiện", "Txtphukien"}},
        {{"Bảo hành", "Txtbaohanh"}, {"Nơi SX, năm SX", "Txtxuatxu"}, {"Năm SD", "Txtnamsudung"}},
        {{"Ngày CT : Từ", "Txtngayct1"}, {"Đến", "Txtngayct2"}, {"Số hiệu CT", "txtSohieuct"}},
        {{"Loại bút toán TS", "TxtLoaibuttoanTS"}, {"", "DBComboloaibuttoanTS"}, {"Nơi sửa TS", "Txtnoisua"},
         {"Nội dung sửa", "Txtnoidungsua"}},
        {{"Ngày CT sửa TS : Từ", "Txtngayctsua1"}, {"Đến", "Txtngayctsua2"}, {"Số hiệu CT sửa TS", "TxtSohieuctsua"}},
        {{"Số tiền sửa TS", "TxtSotiensua"}, {"Ngày nghiệm thu SC :", "TxtNgaynghiemthu"},
         {"Người nghiệm thu", "TxtTennguoinghiemthu"}},
        {{"N.dung nghiệm thu", "TxtNoidungnhiemthu"}, {"Ghi chú sửa TS", "TxtghichusuaTS"}},
        {{"Ngày chuyển giao TS : Từ", "TxtNgaygiao1"}, {"Đến", "TxtNgaygiao2"},
         {"Đơn vị giao TS", "TxtTenphongbangiao"}},
        {{"Đơn vị nhận TS", "TxtTenphongbannhan"}, {"Ghi chú giao nhận TS", "TxtghichuchuyengiaoTS"},
         {"TS đang sử dụng", "Optiondangsudung"}},
    };
    return rows;
}

// The list, the box it fills, and whether a pick adds to the box's text.
struct ListTarget {
    const char *list, *box;
    bool adds;
};
// Department and asset type names collect several picks in their box; the other four boxes are
// overwritten by each pick.
const QList<ListTarget> &listTargets()
{
    static const QList<ListTarget> t = {
        {"DBCombophongban", "Txtphongban", true},     {"DBComboloaits", "Txttenloaits", true},
        {"DBCombobophan", "Txtbophan", false},        {"DBCombomaloaiTS", "TxtMaloaiTS", false},
        {"DBComboloaibuttoanTS", "TxtLoaibuttoanTS", false}, {"DBCombonam", "Txtnam", false},
    };
    return t;
}

// Boxes that get number typing and expression evaluation. The match is exact, including case, so a
// box missing here is treated as plain text by keyReleased.
const QStringList kNumberBoxes = {
    QStringLiteral("Txtsoluong"),      QStringLiteral("Txtsoluongtang"),       QStringLiteral("Txtsoluonggiam"),
    QStringLiteral("Txtdongia"),       QStringLiteral("Txtdongiatang"),        QStringLiteral("Txtdongiagiam"),
    QStringLiteral("Txtnguyengia"),    QStringLiteral("Txtnguyengiatang"),     QStringLiteral("Txtnguyengiagiam"),
    QStringLiteral("Txtsotienhaomondauso"), QStringLiteral("Txtsotienhaomonluyke"), QStringLiteral("TxtSohaomontang"),
    QStringLiteral("TxtSohaomongiam"), QStringLiteral("Txtgiatriconlai"),      QStringLiteral("TxtSotiensua"),
    QStringLiteral("Txttylehaomon")};

// The date boxes: three ranges and the acceptance date.
const QStringList kDateBoxes = {QStringLiteral("Txtngayct1"),    QStringLiteral("Txtngayct2"),
                                QStringLiteral("Txtngayctsua1"), QStringLiteral("Txtngayctsua2"),
                                QStringLiteral("TxtNgaygiao1"),  QStringLiteral("TxtNgaygiao2"),
                                QStringLiteral("TxtNgaynghiemthu")};

// Pairs of list here and source list in the asset window's filters. The type list is copied twice:
// once as it stands, once for its codes.
const char *kCopiedLists[][2] = {{"DBCombophongban", "DBCombophongban"}, {"DBCombobophan", "DBCombobophan"},
                                 {"DBComboloaits", "DBComboloaits"}, {"DBCombomaloaiTS", "DBComboloaits"}};
} // namespace

// Gives the existing window without creating one: null before the first opening and again after
// the close box was used.
FrmtracuuTS *FrmtracuuTS::current()
{
    return s_window;
}

// The window belongs to the main window, not to the asset window: it
// outlives an asset window closed and opened again.
FrmtracuuTS::FrmtracuuTS(FrmTSCD *assets) : QDialog(assets->window(), Qt::Dialog), m_assets(assets)
{
    setObjectName(QStringLiteral("frmtracuuTS"));
    setWindowTitle(QStringLiteral("Tra cứu tài sản"));
    setModal(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 8);
    // The title bar's three actions search, clear the boxes and hide the window; hiding is what
    // ends the modal loop started in showFor.
    QHBoxLayout *top = searchTitleBar(this, QStringLiteral("Tra cứu tài sản"), [this] { cmdtracuu_Click(); },
                                      [this] { cmdxoa_Click(); }, [this] { cmdclose_Click(); });
    column->addLayout(top);
    for (const QList<Cell> &row : layoutRows()) {
        auto *line = new QHBoxLayout;
        line->setSpacing(4);
        for (const Cell &c : row) {
            // The name's prefix picks the widget: "Check" a check box, "Option" a radio button,
            // "DBCombo" a list; whatever is left becomes a caption with a text box.
            const QString name = QLatin1String(c.box);
            if (name.startsWith(QLatin1String("Check"))) {
                m_haomonsai = new QCheckBox(QString::fromUtf8(c.label), this);
                m_haomonsai->setObjectName(name);
                line->addWidget(m_haomonsai);
                continue;
            }
            if (name.startsWith(QLatin1String("Option"))) {
                line->addStretch(1);
                m_dangsudung = new QRadioButton(QString::fromUtf8(c.label), this);
                m_dangsudung->setObjectName(name);
                m_dangsudung->setChecked(true);
                line->addWidget(m_dangsudung);
                continue;
            }
            if (name.startsWith(QLatin1String("DBCombo"))) {
                auto *list = new QComboBox(this);
                list->setObjectName(name);
                // The list is narrowed to little more than its arrow, since the text box beside it
                // shows the picked value; the popup gets its own width so that entries stay
                // readable.
                list->setFixedWidth(22);
                list->view()->setMinimumWidth(260);
                connect(list, &QComboBox::activated, this, [this, list] { listPicked(list); });
                line->addWidget(list);
                continue;
            }
            if (line->count() > 0)
                line->addSpacing(10);
            line->addWidget(new QLabel(QString::fromUtf8(c.label), this));
            auto *edit = new QLineEdit(this);
            edit->setObjectName(name);
            // Focus changes and keys of the text boxes are handled centrally in eventFilter, which
            // tells the boxes apart by object name.
            edit->installEventFilter(this);
            if (kDateBoxes.contains(name)) {
                edit->setMaximumWidth(90);
                // Registered dates are completed one at a time when their box is left, and all
                // together by finishDates before a search.
                m_dates.add(edit);
            }
            line->addWidget(edit, 2);
        }
        column->addLayout(line);
    }
    auto *help = new QLabel(
        QStringLiteral("Ô chữ:  a;b (có a hoặc b)   a+b (có cả a và b)   !a (không có a)   * (có nội dung)   !* (trống).\n"
                       "Ô số:  a;b   a-b (từ a đến b)   >a   <a   >=a   <=a   !a hoặc #a (khác a)."),
        this);
    help->setWordWrap(true);
    column->addWidget(help);
    forms().Khongdinhdang = false;
}

// Creates the window if needed and brings it up to date. A reused dialog may still refer to an
// earlier asset window, so m_assets is replaced before fillLists reads from it. The in-use option
// and the lists follow the asset window's filters on each opening, while the text conditions stay
// as last typed.
FrmtracuuTS *FrmtracuuTS::prepare(FrmTSCD *assets)
{
    FrmtracuuTS *w = s_window;
    if (!w) {
        w = new FrmtracuuTS(assets);
        s_window = w;
    }
    w->m_assets = assets;
    w->m_dangsudung->setChecked(assets->filters()->inUseOption()->isChecked());
    w->fillLists();
    return w;
}

// Blocks until the dialog is hidden or closed. The pointer must not be used after exec, because
// closeEvent schedules the dialog for deletion.
void FrmtracuuTS::showFor(FrmTSCD *assets)
{
    FrmtracuuTS *w = prepare(assets);
    w->exec();
}

// Refills the lists from two sources: the asset window's filters, with entries and values copied,
// and the distinct values found in chitietNGHM.
void FrmtracuuTS::fillLists()
{
    if (!m_assets)
        return;
    TSCDListFilter *f = m_assets->filters();
    for (const auto &pair : kCopiedLists) {
        QComboBox *from = f->findChild<QComboBox *>(QLatin1String(pair[1]));
        QComboBox *to = list(QLatin1String(pair[0]));
        const bool code = QByteArray(pair[0]) == "DBCombomaloaiTS";
        to->clear();
        for (int i = 0; from && i < from->count(); ++i) {
            QVariant value = from->itemData(i);
            // Code and name share one text, separated by two spaces, and only the code is wanted:
            // "M1  Máy in" gives "M1". A text without two spaces is taken whole.
            if (code)
                value = from->itemText(i).section(QStringLiteral("  "), 0, 0);
            to->addItem(from->itemText(i), value);
        }
        // No entry is left current after filling, so the list doesn't suggest a condition that is
        // absent from its text box.
        to->setCurrentIndex(-1);
    }
    const struct {
        const char *list, *sql;
    } fromHistory[] = {
        {"DBComboloaibuttoanTS", "select distinct LoaichitietNGHM from chitietNGHM where LoaichitietNGHM<>''"},
        {"DBCombonam", "select distinct nam from chitietNGHM where nam<>''"},
    };
    for (const auto &h : fromHistory) {
        QComboBox *to = list(QLatin1String(h.list));
        // A failed query skips the list before it is cleared, so entries from an earlier opening
        // remain.
        QSqlQuery q = app().DulieuVTTS.query(QLatin1String(h.sql));
        if (!q.isActive())
            continue;
        to->clear();
        while (q.next())
            to->addItem(q.value(0).toString(), q.value(0));
        to->setCurrentIndex(-1);
    }
}

// The exact object name is needed, case included; null when no text box bears it.
QLineEdit *FrmtracuuTS::box(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

QComboBox *FrmtracuuTS::list(const QString &name) const
{
    return findChild<QComboBox *>(name);
}

// Takes a snapshot of the form, keyed by object name. The prefix test ignores case because the
// table holds both "Txt..." and "txt..." names; a case-sensitive test would lose conditions such
// as txtSohieuct.
AssetSearchForm FrmtracuuTS::conditions() const
{
    AssetSearchForm f;
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (e->objectName().startsWith(QLatin1String("txt"), Qt::CaseInsensitive))
            f.boxes.insert(e->objectName(), e->text());
    f.dangsudung = m_dangsudung->isChecked();
    f.haomonsai = m_haomonsai->isChecked();
    return f;
}

// The search reads finished dates, however the boxes were left: a date
// still as typed is completed or refused here.
bool FrmtracuuTS::finishDates()
{
    QLineEdit *refused = m_dates.finishAll();
    if (!refused)
        return true;
    // dateLeft skips a text equal to the remembered one, so the memory is dropped when a date is
    // refused. It is set again once a date box is entered.
    m_Ngaycu.clear();
    refused->setFocus();
    return false;
}

// Order matters here: dates are finished first, then the form is read, then the marks are made.
// Only a Marked outcome refreshes the asset window and hides the dialog; the other outcomes leave
// it open with the text conditions in place for another try.
void FrmtracuuTS::cmdtracuu_Click()
{
    if (!finishDates())
        return;
    const AssetSearchForm form = conditions();
    AppState &s = app();
    AssetMarkOutcome o;
    if (form.haomonsai) {
        // The wrong-depreciation check replaces the other conditions and works for one search
        // only. It is unticked on the form, while the snapshot taken above still holds the choice.
        m_haomonsai->setChecked(false);
        setHourglass();
        o = Lapdshaomonsai(s.DulieuVTTS, s.DulieuHTTK);
    } else {
        const AssetSearchBuild b = Taocautracuuts(form);
        // Conditions that can't be built stop the search before the hourglass is set, with the
        // focus on the box at fault when one is named.
        if (!b.ok) {
            if (QLineEdit *e = box(b.focusBox))
                e->setFocus();
            Hienthongbao(b.message, QStringLiteral("ok"));
            return;
        }
        setHourglass();
        o = markFoundAssets(s.DulieuVTTS, b.found);
    }
    // The pointer is restored before the outcome is examined, so the messages below don't appear
    // under an hourglass.
    setNormalPointer();
    switch (o.status) {
    case AssetMarkOutcome::Status::Failed:
        Hienthongbao(QStringLiteral("Gặp lỗi khi tra cứu tài sản, dấu chọn cũ được giữ nguyên:") + QStringLiteral("\r\n")
                         + o.error,
                     QStringLiteral("ok"));
        return;
    case AssetMarkOutcome::Status::NothingFound:
        Hienthongbao(kNothingFound, QStringLiteral("ok"));
        return;
    case AssetMarkOutcome::Status::Marked:
        break;
    }
    if (m_assets)
        m_assets->showChosenAssets();
    hide();
}

// Empties the text boxes, dates included. The in-use option and the depreciation check keep their
// state.
void FrmtracuuTS::cmdxoa_Click()
{
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (e->objectName().startsWith(QLatin1String("txt"), Qt::CaseInsensitive))
            e->clear();
}

// Hides without destroying, so the conditions are still there at the next opening, unlike with the
// close box.
void FrmtracuuTS::cmdclose_Click()
{
    setNormalPointer();
    hide();
}

void FrmtracuuTS::closeEvent(QCloseEvent *event)
{
    // The close box ends the window: the next opening starts with empty boxes.
    app().Dangmohopthoai = false;
    event->accept();
    // deleteLater destroys the dialog only later. Forgetting it now keeps prepare from reusing a
    // window that is about to go.
    if (s_window == this)
        s_window = nullptr;
    deleteLater();
}

// Swallows keys on which QDialog would act: Enter could press a default button and Escape would
// reject the dialog. Enter is needed in the boxes to complete abbreviations and expressions.
void FrmtracuuTS::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Copies the pick into its box, preferring the entry's stored value to its visible text, so the
// type code list delivers the bare code.
void FrmtracuuTS::listPicked(QComboBox *list)
{
    for (const ListTarget &t : listTargets()) {
        if (list->objectName() != QLatin1String(t.list))
            continue;
        QLineEdit *b = box(QLatin1String(t.box));
        const QVariant data = list->currentData();
        const QString value = data.isValid() ? data.toString() : list->currentText();
        // A semicolon means "or" in a text condition: with "A" in the box, picking "B" gives
        // "A;B". Picking "B" again gives "A;B;B", as duplicates are not filtered out.
        b->setText(t.adds && !b->text().isEmpty() ? b->text() + QLatin1Char(';') + value : value);
        return;
    }
}

// Skips a blank box, and a date that is both unchanged since entry and already finished. An
// unchanged but unfinished text is still completed or refused, and a refusal brings the focus
// back.
void FrmtracuuTS::dateLeft(QLineEdit *b)
{
    if ((b->text() == m_Ngaycu && !m_dates.unfinished(b)) || b->text().trimmed().isEmpty())
        return;
    // With no relation the partner's date is not compared: the search tests the range.
    if (!m_dates.finish(b)) {
        m_Ngaycu.clear();
        b->setFocus();
    }
}

// Runs on release, when the box already contains the typed character. Number boxes go through
// GosoText for keys other than Enter; after that, Enter, space and comma trigger evaluation in a
// number box or abbreviation lookup in a text box.
void FrmtracuuTS::keyReleased(QLineEdit *b, QKeyEvent *k)
{
    FormState &f = forms();
    const QString name = b->objectName();
    const int key = k->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // The flag lasts only while keys keep coming from the same number box; a key in another box
    // resets it.
    if (name != m_Tenosotien)
        f.Khongdinhdang = false;
    if (!enter && kNumberBoxes.contains(name)) {
        m_Tenosotien = name;
        GosoText(b, k->modifiers(), key, f.Khongdinhdang);
        if (f.Daxulyphim)
            return;
    }
    if (!enter && key != Qt::Key_Space && key != Qt::Key_Comma)
        return;
    if (kNumberBoxes.contains(name)) {
        // A range "a-b" is a condition, not a subtraction.
        if (!b->text().contains(QLatin1Char('-')))
            TinhbieuthucText(b);
        return;
    }
    const int code = enter ? PhimEnter : key == Qt::Key_Space ? PhimSpace : PhimComma;
    Dsthamkhao &d = ds();
    // A lookup is attempted only when its reference list is open; otherwise the typed text stays
    // as it is.
    if ((name == QLatin1String("Txtphongban") || name == QLatin1String("Txtbophan")) && d.Dsphongban.isOpen())
        Thaychutat(b, code, d.Dsphongban, QStringLiteral("tenphongban"), QStringLiteral("Maphongban"));
    else if (name == QLatin1String("Txttenloaits") && d.Dsloaits.isOpen())
        Thaychutat(b, code, d.Dsloaits, QStringLiteral("tenloaits"), QString());
    else if (name == QLatin1String("TxtMaloaiTS") && d.Dsloaits.isOpen())
        Thaychutat(b, code, d.Dsloaits, QStringLiteral("maloaits"), QString());
}

// Focus changes and key releases are observed and still passed on to the box. Only a key press
// accepted by conditionBoxKey is consumed, so the box doesn't process it a second time.
bool FrmtracuuTS::eventFilter(QObject *watched, QEvent *event)
{
    auto *b = qobject_cast<QLineEdit *>(watched);
    if (!b)
        return QDialog::eventFilter(watched, event);
    const QString name = b->objectName();
    const bool date = kDateBoxes.contains(name);
    const BoxFocus focus = boxFocus(b, event);
    // Remembers the date as it was on entry, for dateLeft to tell whether it changed.
    if (focus == BoxFocus::Entered && date)
        m_Ngaycu = b->text();
    if (focus == BoxFocus::Left && date)
        dateLeft(b);
    if (event->type() == QEvent::KeyRelease)
        keyReleased(b, static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (conditionBoxKey(b, k)) {
            if (k->key() == Qt::Key_F8)
                activateWindow();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
