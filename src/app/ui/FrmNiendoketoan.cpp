/*
 * Shows one small dialog in two roles, picking the accounting year or a book-lock date, with the
 * role passed through the shared field Ngaykhoaso. chooseLockDate() writes the mode word there
 * before building the dialog, while changeFiscalYear() removes it; the constructor reads it once
 * and fills the box to match. onFinish() then stores the date in the same field or hands the year
 * to Thaydoiniendo(). The mode word must not outlast the dialog, or the next one would open in the
 * wrong role.
 */
#include "app/ui/FrmNiendoketoan.h"

#include "app/FiscalYear.h"
#include "common/ui/MousePointer.h"
#include "common/ui/SelectOnEntry.h"
#include "session/AppState.h"

#include <QComboBox>
#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Layout units to whole pixels, 15 to one: 4200 gives 280.
int tw(int twips)
{
    return twips / 15;
}

const QString kLockWord = QStringLiteral("datlaikhoasoketoan");
} // namespace

FrmNiendoketoan::FrmNiendoketoan(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmniendoketoan"));
    setModal(true);
    setFixedSize(tw(4200), tw(2700));

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(tw(120), tw(120), tw(3960), tw(1800));

    m_heading = new QLabel(frame);
    m_heading->setObjectName(QStringLiteral("lbltrangthai"));
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setGeometry(tw(120), tw(120), tw(3720), tw(330));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);

    m_boxLabel = new QLabel(frame);
    m_boxLabel->setObjectName(QStringLiteral("lblhopnhap"));
    m_boxLabel->setGeometry(tw(240), tw(780), tw(1500), tw(330));

    m_box = new QComboBox(frame);
    m_box->setObjectName(QStringLiteral("Combonamlamviec"));
    // Creates the edit line that is watched below; before this call lineEdit() is null.
    m_box->setEditable(true);
    // Typed text stays in the edit line and is not added to the choices.
    m_box->setInsertPolicy(QComboBox::NoInsert);
    m_box->setGeometry(tw(1800), tw(750), tw(1900), tw(360));
    // The combo box takes the focus for its edit line; both are watched.
    m_box->installEventFilter(this);
    m_box->lineEdit()->installEventFilter(this);

    auto *status = new QLabel(frame);
    status->setObjectName(QStringLiteral("Lbltrangthai1"));
    status->setGeometry(tw(120), tw(1350), tw(3720), tw(300));

    auto *finish = new QPushButton(QStringLiteral("&Kết thúc"), this);
    finish->setObjectName(QStringLiteral("cmdCancel"));
    finish->setGeometry(tw(1350), tw(2070), tw(1500), tw(420));
    finish->setDefault(true);
    connect(finish, &QPushButton::clicked, this, &FrmNiendoketoan::onFinish);

    m_lockMode = app().Ngaykhoaso.compare(kLockWord, Qt::CaseInsensitive) == 0;
    if (m_lockMode)
        loadLockDates();
    else
        loadYears();
}

void FrmNiendoketoan::loadLockDates()
{
    const QString year = app().Niendo;
    m_heading->setText(QStringLiteral("Đặt thời gian khoá sổ"));
    setWindowTitle(m_heading->text());
    m_boxLabel->setText(QStringLiteral("Ngày được chọn"));
    m_box->clear();
    m_box->addItems(lockDateChoices(year));
    // Set after the items, because filling an empty box puts the first item into the edit line.
    m_box->setEditText(lockDateDefault(year));
}

void FrmNiendoketoan::loadYears()
{
    m_heading->setText(QStringLiteral("Chọn niên độ kế toán"));
    setWindowTitle(m_heading->text());
    m_boxLabel->setText(QStringLiteral("Năm được chọn"));
    m_box->clear();
    m_box->addItems(fiscalYearsInFolder(app().Thumucdulieu));
    m_box->setEditText(app().Niendo);
}

bool FrmNiendoketoan::eventFilter(QObject *watched, QEvent *event)
{
    // Whenever the box gets the focus its whole text is selected, so a
    // typed year replaces the old one.
    if ((watched == m_box || watched == m_box->lineEdit()) && event->type() == QEvent::FocusIn)
        selectWholeOnEntry(m_box->lineEdit(), event);
    // Enter in the box confirms, as the button does (the box would keep the key).
    if ((watched == m_box || watched == m_box->lineEdit()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // While the list is open Enter must reach it to take the highlighted entry, so it confirms
        // only when the list is closed.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_box->view()->isVisible()) {
            onFinish();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmNiendoketoan::onFinish()
{
    AppState &s = app();
    if (m_lockMode) {
        const QString date = lockDateFromText(m_box->currentText());
        m_box->setEditText(date.trimmed());
        // The untrimmed text is tested: a result of one blank counts as an answer, is stored and
        // closes the dialog.
        if (date.isEmpty())
            return;   // no date: the dialog stays for another try
        s.Ngaykhoaso = date;
        accept();
        return;
    }
    setHourglass();
    const QString year = m_box->currentText();
    // The dialog closes before any message of the change.
    hide();
    // This flag alone tells changeFiscalYear() that the year was refused; the dialog ends as
    // Accepted either way.
    m_askAgain = Thaydoiniendo(year) == FiscalYearResult::AskAgain;
    setNormalPointer();
    done(QDialog::Accepted);
}

void FrmNiendoketoan::reject()
{
    // Closing without the button never leaves the mode word behind.
    if (m_lockMode && app().Ngaykhoaso.compare(kLockWord, Qt::CaseInsensitive) == 0)
        app().Ngaykhoaso = QStringLiteral(" ");
    QDialog::reject();
}

void FrmNiendoketoan::changeFiscalYear(QWidget *parent)
{
    if (app().Ngaykhoaso.compare(kLockWord, Qt::CaseInsensitive) == 0)
        app().Ngaykhoaso = QStringLiteral(" ");
    // Each round builds a new dialog, so the year list and Niendo are read afresh. Closing without
    // the button leaves askAgain() false and ends the loop.
    for (;;) {
        FrmNiendoketoan dlg(parent);
        dlg.exec();
        if (!dlg.askAgain())
            return;
    }
}

QString FrmNiendoketoan::chooseLockDate(QWidget *parent)
{
    // Must be set before the dialog is built, since the constructor picks the role from it. The
    // earlier lock date is overwritten here, so closing the dialog gives " ", not that date.
    app().Ngaykhoaso = kLockWord;
    FrmNiendoketoan dlg(parent);
    dlg.exec();
    if (app().Ngaykhoaso.compare(kLockWord, Qt::CaseInsensitive) == 0)
        app().Ngaykhoaso = QStringLiteral(" ");
    return app().Ngaykhoaso;
}
