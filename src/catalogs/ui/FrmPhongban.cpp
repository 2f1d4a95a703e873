/*
 * Edits the list of units and departments, and also serves as a pick list for voucher and report
 * forms. The list kind decides which query is shown, which remembered source belongs to it and
 * what relinking does; an empty kind is the plain catalogue. load() opens the table with no rows,
 * then buildList() and fillFilterChoices() bring in the list and its filters, while listSource()
 * turns the filters and the sort choice into SQL. Saving checks use and code uniqueness, writes
 * the row, then offers to carry the change into other data. pick() hands the current row to the
 * caller through the shared form state.
 */
#include "catalogs/ui/FrmPhongban.h"

#include "catalogs/CatalogState.h"
#include "catalogs/ListPrint.h"
#include "catalogs/NameCarry.h"
#include "catalogs/NameRules.h"
#include "catalogs/ui/FilterFrame.h"
#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "common/SortKey.h"
#include "common/Thaychutat.h"
#include "common/ui/BoxFocus.h"
#include "common/ui/MousePointer.h"
#include "common/ui/ThaychutatDieukhien.h"
#include "platform/db/CommitFailure.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// These values are compared with listKind() to choose the query, the remembered source, the sort
// order and the relink routine, so a caller must pass exactly the same text.
const QString kVoucherKind = QStringLiteral("qrphongbantrongchitietct");
const QString kReportKind = QStringLiteral("qrphongbantrongbaocaonscd");
const QString kName = QStringLiteral("tenphongban"), kCode = QStringLiteral("maphongban"),
              kType = QStringLiteral("loaidonvi"), kBlock = QStringLiteral("khoidonvi");

} // namespace

FrmPhongban::FrmPhongban(const QString &kind, bool fromMenu, QWidget *parent) : NameListWindow(parent, kind, fromMenu)
{
    setObjectName(QStringLiteral("frmphongban"));
    setWindowTitle(QStringLiteral("Danh sách các đơn vị, phòng ban"));
    resize(900, 640);
    addGrid("DBGrid1", {{QStringLiteral("Tên đơn vị"), QStringLiteral("Tenphongban")},
                        {QStringLiteral("Mã ĐV"), kCode},
                        {QStringLiteral("Tài khoản NH"), QStringLiteral("taikhoan")},
                        {QStringLiteral("Loại đơn vị"), QStringLiteral("Loaidonvi")},
                        {QStringLiteral("Khối ngành"), kBlock}});
    // The name, the address, the type and the block get the width their texts need.
    QLineEdit *name = addEntryBox("Mtenphongban", "Lbltenphongban", QStringLiteral("Tên ĐV"), 100, 0, 0, 3);
    m_code = addEntryBox("Mmaphongban", "Lblmaphongban", QStringLiteral("Mã ĐV"), 50, 0, 3);
    m_address = addEntryBox("Mdiachi", "Lbldiachi", QStringLiteral("Địa chỉ "), 0, 1, 0, 4);
    m_bank = addEntryBox("Mtennganhang", "Lbltennganhang", QStringLiteral("Tên NH"), 255, 2, 0);
    m_account = addEntryBox("Mtaikhoan", "Lbltaikhoan", QStringLiteral("Số TK NH"), 50, 2, 1);
    m_budgetCode = addEntryBox("MMasoNSNN", "LblMasoNSNN", QStringLiteral("Mã số NSNN"), 50, 2, 2);
    m_treasury = addEntryBox("Mmakhobac", "Lblmakhobac", QStringLiteral("Mã kho bạc"), 50, 2, 3);
    m_type = addEntryBox("Mloaidonvi", "Lblloaidonvi", QStringLiteral("Loại ĐV"), 150, 3, 0, 2);
    m_block = addEntryBox("Mkhoidonvi", "Lblkhoidonvi", QStringLiteral("Khối ngành"), 100, 3, 2, 2);
    m_types = new QComboBox(this);
    m_types->setObjectName(QStringLiteral("DBComboloaidonvi"));
    m_blocks = new QComboBox(this);
    m_blocks->setObjectName(QStringLiteral("DBCombokhoidonvi"));
    for (int column : {1, 3, 5, 7})
        entryGrid()->setColumnStretch(column, 1);
    // Long type or block names do not widen their columns.
    for (QComboBox *combo : {m_types, m_blocks}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(12);
    }
    // The combos sit in row 4, right under the type and block boxes of row 3. Each spans three
    // grid columns, which lines it up with the two-pair width of the box above it.
    entryGrid()->addWidget(m_types, 4, 1, 1, 3);
    entryGrid()->addWidget(m_blocks, 4, 5, 1, 3);
    pickInto(m_types, m_type);
    pickInto(m_blocks, m_block);
    for (QLineEdit *box : {name, m_code})
        box->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(255,255,192); }"));
    setKeyBoxes(name, m_code);
    setEntryOrder({name, m_code, m_address, m_bank, m_account, m_budgetCode, m_treasury, m_type, m_block});
    setSelectOnEntry({name, m_code, m_type, m_block});
    bind(name, kName);
    bind(m_code, kCode);
    bind(m_address, QStringLiteral("diachi"));
    bind(m_bank, QStringLiteral("tennganhang"));
    bind(m_account, QStringLiteral("taikhoan"));
    bind(m_budgetCode, QStringLiteral("masonsnn"));
    bind(m_treasury, QStringLiteral("makhobac"));
    bind(m_type, kType);
    bind(m_block, kBlock);
    for (QLineEdit *box : {name, m_account, m_bank, m_budgetCode})
        cleanOnLeave(box);
    // The address box is given no length limit of its own, so the cut to 253 characters is made
    // here, before normalising. rowValues() repeats the same cut, so a save that comes before the
    // box is left stores the same text. A read-only box keeps what it shows.
    connect(m_address, &QLineEdit::editingFinished, this, [this] {
        if (!m_address->isReadOnly())
            m_address->setText(Chuanhoachuoi(m_address->text().left(253)));
    });
    // The code box stays writable in viewing, where it takes search text, so the check is limited
    // to adding and editing. A refused code is cleared and the box takes the focus back, which
    // leaves either a new code or a blank one; save() accepts a blank code.
    onBoxFinished(m_code, this, [this] {
        if (mode().isEmpty())
            return;
        m_code->setText(Chuanhoachuoi(m_code->text()));
        const QString problems = unitCodeProblems(m_code->text(), m_nameBox->text());
        if (problems.isEmpty())
            return;
        Hienthongbao(QStringLiteral("(căn trái)") + problems);
        m_code->clear();
        m_code->setFocus();
    });
    // Leaving the box expands an abbreviation typed in it. Enter takes a second path to the same
    // expansion, in keyReleased(), with a different key code.
    for (QLineEdit *box : {m_type, m_block})
        connect(box, &QLineEdit::editingFinished, this, [this, box] { expand(box, PhimTaicho); });
    finishLayout();

    auto *sort = new QHBoxLayout;
    sort->addWidget(new QLabel(QStringLiteral("Sắp xếp đơn vị : "), this));
    m_byName = new QRadioButton(QStringLiteral("Theo tên đơn vị"), this);
    m_byName->setObjectName(QStringLiteral("Optiontendonvi"));
    m_byCode = new QRadioButton(QStringLiteral("Theo mã đơn vị"), this);
    m_byCode->setObjectName(QStringLiteral("Optionmadonvi"));
    // Set before the signal is connected, so that this first choice does not build a list while
    // the window is still under construction.
    m_byCode->setChecked(true);
    sort->addWidget(m_byName);
    sort->addWidget(m_byCode);
    sort->addStretch(1);
    body()->insertLayout(body()->indexOf(grid()) + 1, sort);
    // The two buttons share a parent and exclude each other, so any switch toggles this one
    // exactly once. Connecting the other as well would build the list twice per switch.
    connect(m_byCode, &QRadioButton::toggled, this, [this] { buildList(); });

    auto *filters = new FilterFrame(this);
    // The indexes returned here are the handles for reading a filter's text and setting its
    // choices later; listSource() and fillFilterChoices() depend on them.
    m_typeFilter = filters->addCombo("Checkloaidonvi", QStringLiteral("Chọn loại ĐV"), "DBComboloaidonvidanhap");
    m_blockFilter = filters->addCombo("Checkkhoinganh", QStringLiteral("Chọn khối ngành"), "DBCombokhoinganhdanhap");
    m_nameFilter = filters->addText("Checkphongban", QStringLiteral("Chọn tên ĐV"), "Txtphongbandanhap", 100);
    filters->input(m_nameFilter)->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(255,255,192); }"));
    filters->clearOnF4(m_nameFilter);
    addListParts(filters, "CmdTinhlaidata1", QStringLiteral("&Lập lại danh sách đơn vị"), true);
    setStatus(statusText(QString()));
}

// Links a combo of known types or blocks to its entry box. The item shows abbreviation and name,
// but its data holds the name alone: choosing "HC - Hành chính" puts "Hành chính" in the box. The
// box then gets the focus so that typing can go on from there. In viewing the choice is ignored.
void FrmPhongban::pickInto(QComboBox *combo, QLineEdit *box)
{
    connect(combo, &QComboBox::activated, this, [this, combo, box](int index) {
        if (mode().isEmpty())
            return;
        box->setText(combo->itemData(index).toString());
        box->setFocus();
    });
}

// Replaces an abbreviation in the type or block box by its full text, looked up in the shared list
// for that box. Any box other than m_type is treated as the block box, so pass no third one. A
// locked box or a list that is not open gives false and leaves the text alone.
bool FrmPhongban::expand(QLineEdit *box, int keyCode)
{
    if (box->isReadOnly())
        return false;
    Recordset &rs = box == m_type ? ds().Dsloaidonvi : ds().Dskhoidonvi;
    return rs.isOpen() && Thaychutat(box, keyCode, rs, box == m_type ? kType : kBlock, QString());
}

bool FrmPhongban::load()
{
    ListTable table{QStringLiteral("phongban"), kName, kCode};
    table.templateFlag = false;
    // The query returns no rows on purpose: it opens the list with its columns, and buildList()
    // below supplies the real content once the remembered source has been cleared.
    if (!openList(app().DulieuHTTK, table, app().DulieuHTTK, QStringLiteral("select * from phongban where 0")))
        return false;
    rememberedSource().clear();
    for (auto [combo, sql] :
         {std::pair{m_types, "select chutat||' - '||loaidonvi, loaidonvi from loaidonvi order by matt"},
          std::pair{m_blocks, "select chutat||' - '||khoidonvi, khoidonvi from khoidonvi order by matt"}}) {
        // Clearing first keeps a second load() from adding every item twice.
        combo->clear();
        QSqlQuery q = app().DulieuHTTK.query(QLatin1String(sql));
        while (q.next())
            combo->addItem(q.value(0).toString(), q.value(1));
        combo->setCurrentIndex(-1);
    }
    buildList();
    fillFilterChoices();
    return rows().isOpen();
}

// Every kind except the voucher one, the empty kind included, gets the second name.
QString FrmPhongban::usedQuery() const
{
    return listKind() == kVoucherKind ? QStringLiteral("qrphongbanKT") : QStringLiteral("qrphongbanNSCD");
}

// The null test covers a call made before the constructor has created the radio buttons.
bool FrmPhongban::byCode() const
{
    return m_byCode && m_byCode->isChecked();
}

// Builds the select for the list and appends its parameters. Each filter with text adds one
// condition and one parameter in the same pass, so placeholders and values stay in step: with name
// and block filled, the name pattern comes first and the block pattern second. "where 1" lets the
// conditions be joined with "and", and keeps the statement valid when there are none.
QString FrmPhongban::listSource(QVariantList *params) const
{
    QStringList conditions;
    for (auto [index, col] : {std::pair{m_nameFilter, "tenphongban"}, std::pair{m_typeFilter, "loaidonvi"},
                              std::pair{m_blockFilter, "khoidonvi"}}) {
        const QString text = filters() ? filters()->text(index) : QString();
        if (text.isEmpty())
            continue;
        conditions << QStringLiteral(" (%1 like ? escape '\\') ").arg(QLatin1String(col));
        *params << containsPattern(text);
    }
    QString sql = QStringLiteral("select * from %1 where 1 ").arg(listTable());
    if (!conditions.isEmpty())
        sql += QStringLiteral(" and ") + conditions.join(QStringLiteral(" and "));
    // The list of units used in vouchers is sorted by matt whatever the radio buttons say. Other
    // lists follow them: by unit code, or by matt when sorting by name is chosen.
    const bool voucherNames = usedKind() && listKind() == kVoucherKind;
    sql += !voucherNames && byCode() ? QStringLiteral(" order by Maphongban collate VN")
                                     : QStringLiteral(" order by matt collate VN");
    return sql;
}

// Returns a reference into the shared catalogue state, not a copy, so the clear() in load()
// changes the state itself. Each of the three cases has its own slot, which keeps the source of
// one list from replacing that of another.
QString &FrmPhongban::rememberedSource() const
{
    if (listKind().isEmpty())
        return catalogs().Nguonchonphongban;
    return listKind() == kVoucherKind ? catalogs().NguonchonphongbanKT : catalogs().NguonchonphongbanNSCD;
}

void FrmPhongban::fillFilterChoices()
{
    if (!filters())
        return;
    const QString table = listTable();
    // The blank test gets its column name before it goes into the main query, because the
    // three-argument arg() does not replace markers inside the texts it inserts. For the plain
    // list the type filter reads: select distinct Loaidonvi collate VN as v from the table where
    // trim(Loaidonvi)<>'' order by 1. Rows with NULL drop out too, as the comparison is not true
    // for them.
    const QString blankTest = usedKind() ? QStringLiteral("%1<>''") : QStringLiteral("trim(%1)<>''");
    for (auto [index, col] : {std::pair{m_typeFilter, "Loaidonvi"}, std::pair{m_blockFilter, "Khoidonvi"}})
        filters()->setChoices(index, columnValues(QStringLiteral("select distinct %1 collate VN as v from %2 where %3 "
                                                               "order by 1")
                                                    .arg(QLatin1String(col), table,
                                                         blankTest.arg(QLatin1String(col)))));
}

QString FrmPhongban::statusText(const QString &mode) const
{
    if (mode == QLatin1String("nap"))
        return QStringLiteral("Nạp danh sách các đơn vị, phòng ban");
    if (mode == QLatin1String("sua"))
        return QStringLiteral("Sửa danh sách các đơn vị, phòng ban");
    return QStringLiteral("Xem danh sách các đơn vị, phòng ban");
}

// The base class sets its locks first and the code box is opened afterwards, so this setting is
// the one that stays. The box must accept search text while viewing.
void FrmPhongban::modeApplied(const QString &mode)
{
    NameListWindow::modeApplied(mode);
    if (mode.isEmpty() && m_code)
        m_code->setReadOnly(false);
}

void FrmPhongban::enteringAdd()
{
    // A new unit starts with the type and block of the unit shown.
    m_type->setText(current(kType).toString());
    m_block->setText(current(kBlock).toString());
}

// The expansion runs before the base class handles the key, so whatever it does on Enter meets the
// full text and not the abbreviation.
void FrmPhongban::keyReleased(QObject *watched, QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !mode().isEmpty()
        && (watched == m_type || watched == m_block))
        expand(static_cast<QLineEdit *>(watched), PhimEnter);
    NameListWindow::keyReleased(watched, event);
}

// Normalises every text on its way out without touching the boxes. save() uses the result both to
// detect changes and to write, so the comparison is made on what would really be stored.
QVariantMap FrmPhongban::rowValues(bool) const
{
    return {{kName, Chuanhoachuoi(m_nameBox->text())},
            {kCode, Chuanhoachuoi(m_code->text())},
            {QStringLiteral("diachi"), Chuanhoachuoi(m_address->text().left(253))},
            {QStringLiteral("tennganhang"), Chuanhoachuoi(m_bank->text())},
            {QStringLiteral("taikhoan"), Chuanhoachuoi(m_account->text())},
            {QStringLiteral("masonsnn"), Chuanhoachuoi(m_budgetCode->text())},
            {QStringLiteral("makhobac"), Chuanhoachuoi(m_treasury->text())},
            {kType, Chuanhoachuoi(m_type->text())},
            {kBlock, Chuanhoachuoi(m_block->text())}};
}

void FrmPhongban::save()
{
    if (m_nameBox->text().trimmed().isEmpty()) {
        Hienthongbao(QStringLiteral("Phải điền nội dung ô tên phòng ban, không được để ô trắng !"));
        m_nameBox->setFocus();
        return;
    }
    const bool editing = mode() == QLatin1String("sua");
    // Read before the write, because the question and carryUnit() need the name under which other
    // data still know the unit.
    const QString oldName = current(kName).toString().trimmed();
    bool carry = false;
    if (editing) {
        const QVariantMap now = rowValues(false);
        bool changed = false;
        // Stored values are trimmed for the comparison, so blanks around an old value do not count
        // as a change. If nothing differs, the row is not written and the window returns to
        // viewing.
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (!sameSpelling(it.value().toString(), current(it.key()).toString().trimmed()))
                changed = true;
        if (!changed) {
            enterViewing(true);
            return;
        }
        // A false result ends the save with editing still open. The flag tells whether the type or
        // block differs from the stored row; carry comes back to say if the later question about
        // updating other data is due.
        if (!usedNameEdit(kName, oldName,
                          !sameSpelling(m_type->text().trimmed(), current(kType))
                              || !sameSpelling(m_block->text().trimmed(), current(kBlock)),
                          QStringLiteral("Chú ý : Tên đơn vị này đã được sử dụng!\r\n\r\nCó thực sự muốn sửa "
                                         "đổi tên đơn vị này không ?"),
                          &carry))
            return;
    }
    // The code is unique in the whole table, whatever the list shows.
    const QString code = m_code->text().trimmed();
    // A blank code is not tested, so several units may go without one. An edit that keeps the
    // row's own code skips the lookup too, since that would find the row itself.
    if (!code.isEmpty() && (!editing || !sameText(code, current(kCode)))
        && keyTaken(code, m_code, [&](const QVariantMap &found) {
               return QStringLiteral("Mã đơn vị '") + code + QStringLiteral("'  đã dùng cho đơn vị  '")
                      + found.value(kName).toString() + QStringLiteral("' .\r\nCần phải dùng mã số khác!");
           }))
        return;
    // One set of values feeds both the row and carryUnit(), so the catalogue and the data updated
    // from it receive identical texts.
    const QVariantMap values = rowValues(false);
    const qint64 id = writeRow(editing ? currentId() : 0, values);
    if (!id)
        return;
    // The unit is already stored when this is asked. A "no" or a failed carry leaves the new row
    // in place, and the refresh below runs either way.
    if (carry
        && Hienthongbao(QStringLiteral("Có muốn cập nhật các nội dung vừa sửa cho đơn vị: '") + oldName
                            + QStringLiteral("' trong dữ liệu về kế toán, báo cáo tài chính và tài sản không ?"),
                        QStringLiteral("yesno"))
               == QLatin1String("yes")) {
        QString error;
        const UnitEntry unit{values.value(kName).toString(), values.value(kCode).toString(),
                             values.value(kType).toString(), values.value(kBlock).toString()};
        if (!carryUnit(oldName, unit, &error))
            Hienthongbao(failedChangeText(
                app().DulieuTCCD,
                QStringLiteral("Không cập nhật được dữ liệu kế toán và tài sản, dữ liệu chưa thay đổi: "),
                QStringLiteral("tên đơn vị mới vào dữ liệu kế toán, báo cáo và tài sản"), error));
    }
    refreshAfterSave(id, ds().Dsphongban, QStringLiteral("bangphongban"));
    grid()->setFocus();
}

// Units are looked up in other data by name alone, hence a single column and value here. The list
// gets the focus whatever the outcome.
void FrmPhongban::deleteRow()
{
    deleteAfterQuestion(QStringLiteral("Chú ý : Tên đơn vị này đã được sử dụng!\r\n\r\nCó thực sự muốn xoá "
                                       "tên đơn vị này không ?"),
                        kName, current(kName).toString());
    grid()->setFocus();
}

void FrmPhongban::pick()
{
    // The row as stored: the name and code boxes also take a search typed in viewing.
    FormState &f = forms();
    const auto stored = [this](const char *field) { return current(QLatin1String(field)).toString(); };
    f.Ketqua2 = stored("tenphongban");
    // Five fields are joined in a fixed order, and empty ones keep their separators so the
    // positions hold: a unit with just the account 123 gives "; 123; ; ; ".
    f.Ketqua1 = stored("diachi") + QStringLiteral("; ") + stored("taikhoan") + QStringLiteral("; ")
                + stored("tennganhang") + QStringLiteral("; ") + stored("masonsnn") + QStringLiteral("; ")
                + stored("makhobac");
    f.Ketqua5 = stored("loaidonvi");
    f.Ketqua6 = stored("khoidonvi");
    f.Ketqua3 = stored("maphongban");
    f.Ketqua4 = stored("matt");
}

// The sort choice is handed to the print source, but the filters are not.
void FrmPhongban::print()
{
    printList(QStringLiteral("brphongban"), app().DulieuHTTK, unitsPrintSource(byCode()));
}

// Does its relinking only when the window was opened for vouchers or reports and not from the
// menu; otherwise ok stays true and just the closing step runs. The normal pointer comes back
// before any message is shown, and afterRelink() is called after a failure as well.
void FrmPhongban::relink()
{
    setHourglass();
    QString error;
    bool ok = true;
    if (listKind() == kVoucherKind && !fromMenu())
        ok = relinkUnits(&error);
    else if (listKind() == kReportKind && !fromMenu())
        ok = relinkReportUnits(&error);
    setNormalPointer();
    if (!ok)
        Hienthongbao(failedChangeText(app().DulieuTCCD,
                                      QStringLiteral("Không lập lại được danh sách, dữ liệu chưa thay đổi: "),
                                      QStringLiteral("mã đơn vị vào dữ liệu kế toán"), error));
    afterRelink();
}

// An edit gives no entry box the keyboard: it stays on "&Sửa" (the list
// that may have held it is disabled); a cancel or a save gives it to the list.
QWidget *FrmPhongban::entryFocus(const QString &mode) const
{
    if (mode == QLatin1String("sua"))
        return button("cmdsua");
    return m_nameBox;
}

QWidget *FrmPhongban::viewFocus(const QString &, bool) const
{
    return grid();
}
