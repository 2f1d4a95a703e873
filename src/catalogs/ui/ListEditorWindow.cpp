/*
 * Provides the common window for editing a list: grids over one shared recordset, entry boxes, a
 * row navigator and the command buttons. A derived window adds its grid and boxes and calls
 * finishLayout; openList then attaches the data. m_mode is empty while viewing, "nap" while adding
 * and "sua" while editing, and setModeLook turns it into locks and button states before
 * modeApplied lets the derived window adjust them. Moves go through moveTo to rowChanged, which
 * refills the boxes only while viewing. A save checks the entry, writes it through the store,
 * requeries and returns to viewing.
 */
#include "catalogs/ui/ListEditorWindow.h"
#include "catalogs/ui/WrappingNameBox.h"

#include "common/Dadung.h"
#include "common/SortKey.h"
#include "platform/db/CommitFailure.h"
#include "session/Thongbao.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kNap = QStringLiteral("nap");
const QString kSua = QStringLiteral("sua");
}

ListEditorWindow::ListEditorWindow(QWidget *parent) : QDialog(parent)
{
    setModal(true);
    m_body = new QVBoxLayout(this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lbltrangthai"));
    m_status->setAlignment(Qt::AlignCenter);
    QFont f = m_status->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    m_status->setFont(f);
    m_status->setAutoFillBackground(true);
    m_status->setMinimumHeight(28);
    m_body->addWidget(m_status);
    m_listName = addSettingBox("TxtTenbang");
    m_listName->setMaxLength(100);
    m_entries = new QGridLayout;
}

QLineEdit *ListEditorWindow::addSettingBox(const char *name)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(QLatin1String(name));
    box->hide();
    return box;
}

QLineEdit *ListEditorWindow::addEntryBox(const char *name, const char *labelName, const QString &caption,
                                         int maxLength, int row, int column, int span)
{
    return placeEntryBox(new QLineEdit(this), name, labelName, caption, maxLength, row, column, span);
}

QLineEdit *ListEditorWindow::addNameBox(const char *name, const char *labelName, const QString &caption,
                                        int maxLength, int row)
{
    auto *box = placeEntryBox(new WrappingNameBox(3, this), name, labelName, caption, maxLength, row, 0, 1);
    if (QWidget *lbl = label(labelName))
        m_entries->setAlignment(lbl, Qt::AlignTop);
    return box;
}

// Each logical column takes two layout columns, the label's and the box's. Column 1 with span 1
// puts the label in 2 and the box in 3; column 0 with span 2 stretches the box over 1 to 3.
QLineEdit *ListEditorWindow::placeEntryBox(QLineEdit *box, const char *name, const char *labelName,
                                           const QString &caption, int maxLength, int row, int column, int span)
{
    auto *lbl = new QLabel(caption, this);
    lbl->setObjectName(QLatin1String(labelName));
    box->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    box->setReadOnly(true);
    box->installEventFilter(this);
    // textChanged fires for setText as well as for typing, so filling a box from a row with a
    // different text also marks it in m_changed.
    connect(box, &QLineEdit::textChanged, this, [this, box] { m_changed.insert(box, true); });
    m_entries->addWidget(lbl, row, column * 2);
    m_entries->addWidget(box, row, column * 2 + 1, 1, span * 2 - 1);
    m_entryBoxes << box;
    return box;
}

// The grids are views of the same m_rows, so a move made in the active one moves the current row
// for all. The first grid added becomes the active one until setActiveGrid chooses another.
QTableView *ListEditorWindow::addGrid(const char *name, const QList<CotThamkhao> &columns)
{
    auto *grid = new QTableView(this);
    grid->setObjectName(QLatin1String(name));
    auto *model = new RecordsetModel(grid);
    model->setSource(&m_rows, columns);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setMinimumHeight(180);
    grid->installEventFilter(this);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, grid](const QModelIndex &index) {
                // Selection changes made by syncGrid, or in a grid that is not active, are
                // ignored. Otherwise each move would come back here and run rowChanged a second
                // time.
                if (m_syncing || grid != m_grid || !index.isValid())
                    return;
                m_rows.setBookmark(index.row());
                rowChanged();
            });
    m_body->addWidget(grid, 1);
    m_grids << grid;
    m_models.insert(grid, model);
    if (!m_grid)
        m_grid = grid;
    return grid;
}

void ListEditorWindow::setActiveGrid(QTableView *grid)
{
    m_grid = grid;
    for (QTableView *g : m_grids)
        g->setVisible(g == grid);
}

void ListEditorWindow::finishLayout()
{
    m_body->addLayout(m_entries);

    m_nav = new QWidget(this);
    m_nav->setObjectName(QStringLiteral("Data1"));
    auto *nav = new QHBoxLayout(m_nav);
    nav->setContentsMargins(0, 0, 0, 0);
    auto navButton = [this, nav](const QString &text, auto move) {
        auto *b = new QToolButton(m_nav);
        b->setText(text);
        b->setAutoRaise(false);
        nav->addWidget(b);
        connect(b, &QToolButton::clicked, this, move);
    };
    navButton(QStringLiteral("|◀"), [this] { moveTo(0); });
    navButton(QStringLiteral("◀"), [this] { moveTo(m_rows.bookmark() - 1); });
    m_navCaption = new QLabel(m_nav);
    m_navCaption->setAlignment(Qt::AlignCenter);
    m_navCaption->setFrameShape(QFrame::StyledPanel);
    nav->addWidget(m_navCaption, 1);
    navButton(QStringLiteral("▶"), [this] { moveTo(m_rows.bookmark() + 1); });
    navButton(QStringLiteral("▶|"), [this] { moveTo(m_rows.recordCount() - 1); });
    m_body->addWidget(m_nav);

    auto makeButton = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Without this, Enter in an entry box would press a button, as auto-default buttons allow
        // in a dialog.
        b->setAutoDefault(false);
        return b;
    };
    m_add = makeButton("cmdAdd", QStringLiteral("&Nạp mới"));
    m_edit = makeButton("cmdsua", QStringLiteral("&Sửa"));
    m_delete = makeButton("cmdDelete", QStringLiteral("&Xoá"));
    m_update = makeButton("cmdUpdate", QStringLiteral("&Ghi đĩa"));
    m_close = makeButton("cmdclose", QStringLiteral("&Kết thúc"));
    m_buttonRow = new QHBoxLayout;
    for (QPushButton *b : {m_add, m_edit, m_delete, m_update, m_close})
        m_buttonRow->addWidget(b);
    m_body->addLayout(m_buttonRow);
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (m_mode != kNap) {
            startAdd();
            return;
        }
        enterViewing(false);
        addCancelled();
    });
    connect(m_edit, &QPushButton::clicked, this, [this] { m_mode == kSua ? enterViewing(false) : startEdit(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteRow(); });
    connect(m_update, &QPushButton::clicked, this, &ListEditorWindow::startSave);
    connect(m_close, &QPushButton::clicked, this, &ListEditorWindow::reject);
    m_update->setEnabled(false);
    setModeLook(QString());
}

// Usable only after finishLayout, which makes the button row. If before matches no button, the new
// one goes to the end. setModeLook does not know the button, so a derived window has to enable and
// disable it in modeApplied.
QPushButton *ListEditorWindow::addCommandButton(const char *name, const QString &caption, const char *before)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    QPushButton *next = button(before);
    m_buttonRow->insertWidget(next ? m_buttonRow->indexOf(next) : m_buttonRow->count(), b);
    return b;
}

// The name box is required, since startEdit, checkEntry and deleteRow use it without a test, and
// save() needs the abbreviation box. write() can do without a position box.
void ListEditorWindow::setKeyBoxes(QLineEdit *name, QLineEdit *abbreviation, QLineEdit *position)
{
    m_nameBox = name;
    m_abbrBox = abbreviation;
    m_positionBox = position;
}

void ListEditorWindow::bind(QLineEdit *box, const QString &field)
{
    m_bound.append({box, field});
}

void ListEditorWindow::clearBindings()
{
    m_bound.clear();
}

void ListEditorWindow::cleanOnLeave(QLineEdit *box)
{
    // editingFinished comes when the box loses the focus. That is why startSave moves the focus
    // before it saves: the cleaned text is then the one that is stored.
    connect(box, &QLineEdit::editingFinished, this, [box] {
        if (!box->isReadOnly())
            box->setText(Chuanhoachuoi(box->text()));
    });
}

QLabel *ListEditorWindow::label(const char *name) const
{
    return findChild<QLabel *>(QLatin1String(name));
}

QPushButton *ListEditorWindow::button(const char *name) const
{
    return findChild<QPushButton *>(QLatin1String(name));
}

ListEditorWindow::~ListEditorWindow()
{
    // The models are children of the grids and live longer than m_rows, so they have to let go of
    // it here.
    for (RecordsetModel *m : std::as_const(m_models))
        m->setSource(nullptr, {});
    // The box that has the keyboard is left while the children go: its
    // leave rules must not reach this window, whose members are gone by then.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

void ListEditorWindow::setLabelText(const char *name, const QString &text)
{
    if (QLabel *l = label(name))
        l->setText(text);
    if (isVisible())
        refreshHeadings();
}

void ListEditorWindow::headingsFromLabels(QTableView *grid, const QList<const char *> &labels)
{
    m_headingLabels.insert(grid, labels);
    if (isVisible())
        refreshHeadings();
}

void ListEditorWindow::refreshHeadings()
{
    for (auto it = m_headingLabels.cbegin(); it != m_headingLabels.cend(); ++it) {
        RecordsetModel *model = m_models.value(it.key());
        for (int c = 0; model && c < it.value().size(); ++c) {
            const QLabel *l = it.value().at(c) ? label(it.value().at(c)) : nullptr;
            if (!l)
                continue;
            // A caption such as "&Tên :" first loses the mnemonic mark, then the colon and the
            // space before it, and heads its column as "Tên".
            QString caption = l->text();
            caption.remove(QLatin1Char('&'));
            caption = caption.trimmed();
            if (caption.endsWith(QLatin1Char(':')))
                caption = caption.chopped(1).trimmed();
            model->setHeaderData(c, Qt::Horizontal, caption);
        }
    }
}

void ListEditorWindow::showEvent(QShowEvent *event)
{
    refreshHeadings();
    QDialog::showEvent(event);
}

void ListEditorWindow::setBoxText(const char *name, const QString &text)
{
    if (auto *box = findChild<QLineEdit *>(QLatin1String(name)))
        box->setText(text);
}

void ListEditorWindow::setBoxMaxLength(const char *name, int length)
{
    if (auto *box = findChild<QLineEdit *>(QLatin1String(name)))
        box->setMaxLength(length);
}

QString ListEditorWindow::listName() const
{
    return m_listName->text();
}

void ListEditorWindow::setListName(const QString &name)
{
    m_listName->setText(name);
}

void ListEditorWindow::setStatus(const QString &text)
{
    m_status->setText(text);
}

// The window keeps a pointer to db, so the database has to outlast its use here. If the query
// cannot be opened, error gets the reason and no row is shown.
bool ListEditorWindow::openList(Database &db, const ListTable &table, Database &stampDb,
                                const QString &recordSource, QString *error)
{
    m_db = &db;
    m_recordSource = recordSource;
    m_store = std::make_unique<ListStore>(db, table, stampDb);
    m_rows = Recordset::fromQuery(db, recordSource);
    if (!m_rows.isOpen()) {
        if (error)
            *error = m_rows.lastError();
        return false;
    }
    for (RecordsetModel *m : std::as_const(m_models))
        m->reset();
    // moveTo returns at once for an empty list, so rowChanged is called as well, to show 0/0 and
    // empty the bound boxes.
    moveTo(0);
    rowChanged();
    return true;
}

// Needs an earlier openList, which sets m_db. The new query is opened beside the old one, so a
// source that fails leaves the present rows and record source in place.
bool ListEditorWindow::reopenRows(const QString &recordSource, const QVariantList &params)
{
    Recordset rows = Recordset::fromQuery(*m_db, recordSource, params);
    if (!rows.isOpen())
        return false;
    m_rows = std::move(rows);
    m_recordSource = recordSource;
    for (RecordsetModel *m : std::as_const(m_models))
        m->reset();
    moveTo(0);
    rowChanged();
    return true;
}

// Without a current row the result is an invalid QVariant. It reads as an empty text or as 0, so
// showRow and currentId need no test of their own.
QVariant ListEditorWindow::current(const QString &field) const
{
    if (m_rows.bof() || m_rows.eof())
        return {};
    return m_rows.value(field);
}

qint64 ListEditorWindow::currentId() const
{
    return current(QStringLiteral("id")).toLongLong();
}

bool ListEditorWindow::isTemplateRow() const
{
    return current(QStringLiteral("cothesua")).toString().compare(QLatin1String("K"), Qt::CaseInsensitive) == 0;
}

QString ListEditorWindow::modeWord(const QString &mode)
{
    return mode == kNap ? QStringLiteral("Nạp ") : mode == kSua ? QStringLiteral("Sửa ") : QStringLiteral("Xem ");
}

QString ListEditorWindow::statusText(const QString &mode) const
{
    return modeWord(mode) + QStringLiteral("danh sách ") + listName();
}

// modeApplied comes last so that a derived window can overrule the locks set here. The add and
// edit buttons double as cancel buttons, so the one that started the mode stays enabled while the
// other is blocked.
void ListEditorWindow::setModeLook(const QString &mode)
{
    QPalette p = m_status->palette();
    if (mode.isEmpty()) {
        p.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
        p.setColor(QPalette::Window, palette().color(QPalette::Button));
    } else {
        p.setColor(QPalette::WindowText, QColor(255, 255, 0));
        p.setColor(QPalette::Window, QColor(255, 0, 0));
    }
    m_status->setPalette(p);
    const bool viewing = mode.isEmpty();
    for (QLineEdit *box : std::as_const(m_entryBoxes))
        box->setReadOnly(viewing);
    m_nav->setEnabled(viewing);
    m_grid->setEnabled(viewing);
    m_add->setText(mode == kNap ? QStringLiteral("&Huỷ nạp") : QStringLiteral("&Nạp mới"));
    m_edit->setText(mode == kSua ? QStringLiteral("&Huỷ sửa") : QStringLiteral("&Sửa"));
    m_add->setEnabled(mode != kSua);
    m_edit->setEnabled(mode != kNap);
    m_delete->setEnabled(viewing);
    m_update->setEnabled(!viewing);
    m_close->setEnabled(viewing);
    modeApplied(mode);
}

// By default a built-in row can be neither edited nor deleted. setModeLook enables both buttons
// when viewing begins, so this has to follow it, as it does in enterViewing by way of rowChanged.
void ListEditorWindow::lockRow(bool templateRow)
{
    m_edit->setEnabled(!templateRow);
    m_delete->setEnabled(!templateRow);
}

// The counter starts at one: bookmark 4 of 10 rows reads 5/10, and no current row reads 0/10.
void ListEditorWindow::rowChanged()
{
    const int n = m_rows.recordCount();
    m_navCaption->setText(n == 0 || m_rows.bof() || m_rows.eof()
                              ? QStringLiteral("0/%1").arg(n)
                              : QStringLiteral("%1/%2").arg(m_rows.bookmark() + 1).arg(n));
    // Refilling the boxes now would overwrite what the user is typing.
    if (!m_mode.isEmpty())
        return;
    showRow();
}

void ListEditorWindow::showRow()
{
    for (const auto &[box, field] : std::as_const(m_bound))
        box->setText(current(field).toString());
    lockRow(isTemplateRow());
    rowShown();
}

// A row outside the list is pulled to the nearer end: with 10 rows, 10 becomes 9 and -1 becomes 0,
// so the navigator's buttons need no limits. rowChanged is called directly because syncGrid
// silences the grid's own signal.
void ListEditorWindow::moveTo(int row)
{
    const int n = m_rows.recordCount();
    if (n == 0)
        return;
    m_rows.setBookmark(qBound(0, row, n - 1));
    syncGrid();
    rowChanged();
}

void ListEditorWindow::findRow(const Dieukien &condition, bool next)
{
    if (m_rows.recordCount() == 0)
        return;
    if (m_rows.bof() || m_rows.eof())
        m_rows.moveFirst();
    const int start = m_rows.bookmark();
    const auto matches = [condition](const Recordset &rs) { return condition.matches(rs); };
    if (next)
        m_rows.findNext(matches);
    else
        m_rows.findFirst(matches);
    moveTo(m_rows.noMatch() ? start : m_rows.bookmark());
}

// Hidden grids are moved too, so that the right row is selected when setActiveGrid shows one.
// m_syncing keeps the selection signal from setting the bookmark again.
void ListEditorWindow::syncGrid()
{
    m_syncing = true;
    for (QTableView *g : std::as_const(m_grids)) {
        const QModelIndex index = g->model()->index(m_rows.bookmark(), 0);
        g->setCurrentIndex(index);
        g->scrollTo(index);
    }
    m_syncing = false;
}

void ListEditorWindow::startAdd()
{
    showRow();
    m_mode = kNap;
    setModeLook(m_mode);
    m_status->setText(statusText(m_mode));
    for (QLineEdit *box : std::as_const(m_entryBoxes))
        box->clear();
    // Comes after the boxes are cleared, so that an override can put starting values into them.
    enteringAdd();
    giveFocus(entryFocus(m_mode));
}

void ListEditorWindow::startEdit()
{
    if (m_rows.recordCount() == 0 || m_rows.bof() || m_rows.eof()) {
        m_nameBox->setFocus();
        return;
    }
    // An edit starts from the row, not from a search typed into its boxes.
    showRow();
    // The row is shown before the mode changes, since lockRow would otherwise enable Delete again
    // in the middle of an edit.
    m_mode = kSua;
    setModeLook(m_mode);
    m_status->setText(statusText(m_mode));
    enteringEdit();
    giveFocus(entryFocus(m_mode));
}

void ListEditorWindow::giveFocus(QWidget *w)
{
    if (!w)
        return;
    if (!w->hasFocus()) {
        w->setFocus();
        return;
    }
    // A box that kept the keyboard through the command is entered again,
    // so that its enter rules (selecting its text) run as on any entry.
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(w, &in);
}

QWidget *ListEditorWindow::entryFocus(const QString &mode) const
{
    Q_UNUSED(mode);
    return m_nameBox;
}

QWidget *ListEditorWindow::viewFocus(const QString &fromMode, bool saved) const
{
    Q_UNUSED(fromMode);
    Q_UNUSED(saved);
    return m_nameBox;
}

// Serves both a cancelled entry and a finished save. The mode is cleared before rowChanged, which
// would otherwise leave the boxes alone; that refill is what discards a cancelled entry.
void ListEditorWindow::enterViewing(bool saved)
{
    const QString from = m_mode;
    m_mode.clear();
    setModeLook(m_mode);
    m_status->setText(saved ? statusAfterSave() : statusText(m_mode));
    rowChanged();
    giveFocus(viewFocus(from, saved));
}

bool ListEditorWindow::checkEntry()
{
    if (!m_nameBox->text().trimmed().isEmpty())
        return true;
    const QLabel *caption = label("Lblloaidoituong");
    Hienthongbao(QStringLiteral("Phải điền nội dung ô ") + (caption ? caption->text() : QString())
                 + QStringLiteral(", không được để ô trắng !"));
    m_nameBox->setFocus();
    return false;
}

// A shortcut can press the save button without moving the focus, and the rules tied to leaving a
// box would then not have run. False means that such a rule kept the focus, and startSave gives up
// the save.
bool ListEditorWindow::leaveFocusedBox()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus == m_update || !isAncestorOf(focus))
        return true;
    // As a click on the button does: the box loses the focus to it. A rule
    // that sent the keyboard back, or a message after which no control has
    // it yet, keeps the box.
    m_update->setFocus(Qt::OtherFocusReason);
    return focusWidget() == m_update;
}

void ListEditorWindow::startSave()
{
    if (!m_mode.isEmpty() && leaveFocusedBox())
        save();
}

// An edit with the same abbreviation, ignoring case, is written directly if directChanged() says
// so; otherwise it ends without a write, unless the abbreviation is blank. Other entries are
// written with rowValues(false), after a duplicate test if abbreviationTested() asks for it and
// the abbreviation is not blank.
void ListEditorWindow::save()
{
    if (m_mode.isEmpty() || !checkEntry())
        return;
    const bool editing = m_mode == kSua;
    const QString abbr = m_abbrBox->text();
    const bool abbrSame =
        editing && abbr.compare(current(store().table().abbrColumn).toString(), Qt::CaseInsensitive) == 0;
    if (editing && abbrSame && directChanged()) {
        write(true);
        return;
    }
    if (m_rows.recordCount() > 0 && !abbr.trimmed().isEmpty()) {
        if (editing && abbrSame) {
            enterViewing(true);
            return;
        }
        const ListTable &t = store().table();
        if (abbreviationTested() && keyTaken(abbr.trimmed(), m_abbrBox, [&t](const QVariantMap &found) {
                return QStringLiteral("Chữ tắt  '") + found.value(t.abbrColumn.toLower()).toString()
                       + QStringLiteral("'  đã dùng cho chữ  '") + found.value(t.nameColumn.toLower()).toString()
                       + QStringLiteral("' .\r\nCần phải dùng chữ khác!");
            }))
            return;
    }
    write(false);
}

void ListEditorWindow::write(bool direct)
{
    qint64 position = 0;
    if (store().table().order == ListTable::Order::Position && m_positionBox) {
        const int n = m_rows.recordCount();
        // A blank position becomes one more than the row count, so 12 rows give 13.
        if (m_positionBox->text().trimmed().isEmpty())
            m_positionBox->setText(QString::number(n + 1));
        if (!readPosition(m_positionBox->text(), n, &position)) {
            Hienthongbao(QStringLiteral("Ô thứ tự chỉ nhận một số nguyên (1, 2, 3 ...)!"));
            m_positionBox->setFocus();
            m_positionBox->selectAll();
            return;
        }
    }
    const qint64 id = writeRow(m_mode == kSua ? currentId() : 0, rowValues(direct), position);
    if (!id) {
        m_nameBox->setFocus();
        return;
    }
    // requery looks the row up by its id, since the changed values can move it within the list. It
    // comes before enterViewing, so that the boxes are refilled from the stored row.
    requery(id, m_rows.bookmark());
    enterViewing(true);
}

// True tells the caller to stop: either the key was found, or the lookup failed and nothing is
// known about it. A lookup that finds nothing and reports no error returns false. An empty column
// stands for the table's abbreviation column.
bool ListEditorWindow::keyTaken(const QString &key, QLineEdit *box,
                                const std::function<QString(const QVariantMap &)> &message, const QString &column)
{
    QVariantMap found;
    if (store().findValue(column.isEmpty() ? store().table().abbrColumn : column, key, &found)) {
        Hienthongbao(message(found));
        box->setText(box->text().trimmed());
        box->setFocus();
        box->selectAll();
        return true;
    }
    if (store().lastError().isEmpty())
        return false;
    Hienthongbao(QStringLiteral("Lỗi dữ liệu:") + store().lastError());
    return true;
}

// Returns the id of the stored row, or 0 once the user has been told of the failure. The wording
// depends on lastCommitMayHaveStored(), as a failed commit can leave it open whether the data
// changed.
qint64 ListEditorWindow::writeRow(qint64 id, const QVariantMap &values, qint64 position)
{
    const qint64 written = store().save(id, values, position);
    if (!written)
        Hienthongbao(failedChangeText(store().lastCommitMayHaveStored(),
                                      QStringLiteral("Không ghi được vào danh sách, dữ liệu chưa thay đổi: "),
                                      QStringLiteral("danh sách"), store().lastError()));
    return written;
}

bool ListEditorWindow::usedInData(const QString &field, const QString &value, const QString &field2,
                                  const QString &value2)
{
    QString why;
    const bool used = Ktradasudung(field, value, field2, value2, &why) == QLatin1String("Dasudung");
    if (!why.isEmpty())
        Hienthongbao(why);
    return used;
}

// The question is put only for a current row that is in use; an unused one is deleted without
// asking. False means the user declined. True means that deleteRow was called, not that a row is
// gone.
bool ListEditorWindow::deleteAfterQuestion(const QString &question, const QString &field, const QString &value,
                                           const QString &field2, const QString &value2)
{
    if (m_mode.isEmpty() && m_rows.recordCount() > 0 && !m_rows.bof() && !m_rows.eof()
        && usedInData(field, value, field2, value2)
        && Hienthongbao(question, QStringLiteral("yesno")) != QLatin1String("yes"))
        return false;
    // The qualified call reaches the base version even when an override of deleteRow calls this
    // method, which would otherwise recurse.
    ListEditorWindow::deleteRow();
    return true;
}

void ListEditorWindow::deleteRow()
{
    if (!m_mode.isEmpty() || m_rows.recordCount() == 0 || m_rows.bof() || m_rows.eof()) {
        m_nameBox->setFocus();
        return;
    }
    // After the removal the same index names the row that followed: deleting index 4 of 10 shows
    // the former index 5, and deleting index 9 falls back to 8.
    const int row = m_rows.bookmark();
    if (!store().remove(currentId()))
        Hienthongbao(failedChangeText(store().lastCommitMayHaveStored(),
                                      QStringLiteral("Không xoá được, danh sách chưa thay đổi: "),
                                      QStringLiteral("danh sách"), store().lastError()));
    else
        requery(0, row);
    m_nameBox->setFocus();
}

// Settles on the row with the given id, or on fallbackRow if id is 0 or is not among the rows. The
// last steps repeat those of moveTo, which would return early on an empty list and leave the old
// count on screen.
void ListEditorWindow::requery(qint64 id, int fallbackRow)
{
    if (!m_rows.requery())
        Hienthongbao(QStringLiteral("Lỗi dữ liệu:") + m_rows.lastError());
    for (RecordsetModel *m : std::as_const(m_models))
        m->reset();
    int row = fallbackRow;
    if (id) {
        for (int i = 0; i < m_rows.recordCount(); ++i) {
            m_rows.setBookmark(i);
            if (m_rows.value(QStringLiteral("id")).toLongLong() == id) {
                row = i;
                break;
            }
        }
    }
    const int n = m_rows.recordCount();
    m_rows.setBookmark(n == 0 ? 0 : qBound(0, row, n - 1));
    syncGrid();
    rowChanged();
}

// The close button, Escape and the title bar's close lead here, so canClose can hold the window
// open in each case.
void ListEditorWindow::reject()
{
    if (!canClose())
        return;
    QDialog::reject();
}

void ListEditorWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape goes through the close button instead of QDialog's own handling, so it does nothing
    // while adding or editing, when that button is disabled.
    if (event->key() == Qt::Key_Escape) {
        if (m_close->isEnabled())
            m_close->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// An arrow press is swallowed while viewing because the grid would move on it by itself, and the
// release would then move a second row. During an entry the arrows reach the box as usual.
bool ListEditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The arrows move the list on their release, also from the grid.
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && m_mode.isEmpty())
            return true;
    } else if (event->type() == QEvent::KeyRelease) {
        keyReleased(watched, static_cast<QKeyEvent *>(event));
    }
    return QDialog::eventFilter(watched, event);
}

void ListEditorWindow::keyReleased(QObject *watched, QKeyEvent *event)
{
    const int n = m_rows.recordCount();
    const int pos = m_rows.bookmark();
    switch (event->key()) {
    case Qt::Key_F4:
        if (!m_mode.isEmpty())
            if (auto *box = qobject_cast<QLineEdit *>(watched))
                box->clear();
        break;
    case Qt::Key_Up:
        if (m_mode.isEmpty() && pos > 0 && pos < n)
            moveTo(pos - 1);
        break;
    case Qt::Key_Down:
        if (m_mode.isEmpty() && pos >= 0 && pos + 1 < n)
            moveTo(pos + 1);
        break;
    default:
        break;
    }
}
