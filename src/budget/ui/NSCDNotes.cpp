/*
 * Lets a long note be read or edited in a large editor laid over the report grid, tidies the print
 * margin box and moves the grid to the place a jump button names. A double-click copies the note
 * into Txtto and hides the grid; losing the focus or pressing a button shows the grid again and,
 * while editing, copies the text back. The jumps move the shared line recordset together with the
 * grid's current cell.
 */
#include "budget/ui/NSCDNotes.h"

#include "budget/NSCDEntryChecks.h"
#include "budget/NSCDSession.h"
#include "budget/ReportTypes.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDBoxWatch.h"
#include "budget/ui/NSCDHeader.h"
#include "budget/ui/NSCDReportGrids.h"
#include "platform/text/Wildcard.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>

NSCDNotes::NSCDNotes(FrmNSCD *window)
    : QObject(window), m_w(window), m_ctx(window->context()), m_lines(window->session().rows()),
      m_header(window->header()), m_grids(window->grids())
{
    // A sibling of the grids, not a child: it can take their geometry unchanged and does not
    // depend on their visibility.
    m_Txtto = new QPlainTextEdit(m_grids->parentWidget());
    m_Txtto->setObjectName(QStringLiteral("Txtto"));
    m_Txtto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the editor, as it leaves the note boxes.
    m_Txtto->setTabChangesFocus(true);
    m_Txtto->hide();
    for (const char *name : {"Txtthuyetminh", "Txtnhanxet"}) {
        auto *note = m_header->findChild<QPlainTextEdit *>(QLatin1String(name));
        (new NSCDBoxWatch(note, this))->doubleClick = [this, n = QString::fromLatin1(name)] { moGhichu(n); };
    }
    (new NSCDBoxWatch(m_Txtto, this))->lostFocus = [this] { dongGhichu(); };
    // A command pressed by its Alt+letter leaves the editor first, as a click does.
    for (QAbstractButton *b : m_w->findChildren<QAbstractButton *>())
        connect(b, &QAbstractButton::pressed, this, &NSCDNotes::dongGhichu);
    (new NSCDBoxWatch(m_header->findChild<QLineEdit *>(QStringLiteral("Txtmargin")), this))->lostFocus = [this] {
        Txtmargin_LostFocus();
    };
}

void NSCDNotes::moGhichu(const QString &noteBox)
{
    auto *note = m_header->findChild<QPlainTextEdit *>(noteBox);
    m_Txtto->setGeometry(m_grids->geometry());
    m_Txtto->setPlainText(note->toPlainText());
    QTextCursor c = m_Txtto->textCursor();
    // The same text has just been copied, so the position is valid here too. textCursor() returns
    // a copy, which is why it is set back.
    c.setPosition(note->textCursor().position());
    m_Txtto->setTextCursor(c);
    // In view mode the note can be read and scrolled here but not changed.
    m_Txtto->setReadOnly(note->isReadOnly());
    m_noteBox = noteBox;
    m_grids->Lammoiluoi(m_ctx.Tenluoihientai, false);
    m_Txtto->show();
    m_Txtto->raise();
    m_Txtto->setFocus();
}

void NSCDNotes::dongGhichu()
{
    // Leaving the editor can call this more than once, by a button press and by the focus loss
    // that hiding brings; the later calls end here.
    if (m_Txtto->isHidden())
        return;
    m_Txtto->hide();
    // The name is read again, so it must not change while the editor is open, or another grid
    // would come up.
    m_grids->Lammoiluoi(m_ctx.Tenluoihientai, true);
    // In view mode nothing is written back. Otherwise the text goes into the note box before
    // ghiTieudetam() runs.
    if (!m_ctx.viewing()) {
        auto *note = m_header->findChild<QPlainTextEdit *>(
            m_noteBox == QLatin1String("Txtthuyetminh") ? QStringLiteral("Txtthuyetminh") : QStringLiteral("Txtnhanxet"));
        note->setPlainText(m_Txtto->toPlainText());
        QTextCursor c = note->textCursor();
        c.setPosition(m_Txtto->textCursor().position());
        note->setTextCursor(c);
        note->setFocus();
        m_w->ghiTieudetam();
    }
    m_Txtto->clear();
}

void NSCDNotes::Txtmargin_LostFocus()
{
    auto *margin = m_header->findChild<QLineEdit *>(QStringLiteral("Txtmargin"));
    margin->setText(Sualemargin(margin->text()));
}

void NSCDNotes::nhayCot(const QString &button)
{
    QTableView *g = m_grids->shown();
    const QString type = m_header->type();
    if (g && !laNgang(type) && m_lines.recordCount() > 0) {
        int row = 0;
        // CmdSLcoban takes the first line; the other two take the first line whose chitieu matches
        // their word.
        if (button != QLatin1String("CmdSLcoban")) {
            const QString pattern = button == QLatin1String("Cmdthu") ? QStringLiteral("*thu*") : QStringLiteral("*chi*");
            row = -1;
            const int was = m_lines.bookmark();
            if (m_lines.findFirst([&](const Recordset &r) {
                    return matchesPattern(r.value(QStringLiteral("chitieu")).toString(), pattern);
                }))
                row = m_lines.bookmark();
            else
                m_lines.setBookmark(was);
        }
        if (row >= 0) {
            m_lines.setBookmark(row);
            // The keys go on to a figure column: the current one, else the
            // one a new report starts on (the text columns 0 to 2 find rows).
            const int firstFigure = g->objectName() == QLatin1String("DBGridTSCDdoc") ? 4 : 3;
            int column = g->currentIndex().column();
            // A current column 1 is not a figure column, so the search starts at 4; with 4 and 5
            // hidden it ends on 6. It stops at the last column even if that is hidden.
            if (column < firstFigure || g->isColumnHidden(column)) {
                column = 4;
                while (column + 1 < g->model()->columnCount() && g->isColumnHidden(column))
                    ++column;
            }
            g->setCurrentIndex(g->model()->index(row, column));
            g->scrollTo(g->currentIndex(), row == 0 ? QAbstractItemView::EnsureVisible : QAbstractItemView::PositionAtTop);
        }
    } else if (g && (laLoai(type, QStringLiteral("S83-")) || laLoai(type, QStringLiteral("S84-")))) {
        // In these horizontal reports the buttons jump to fixed columns and keep the row, or take
        // row 0 when there is no current cell.
        const int column = button == QLatin1String("CmdSLcoban") ? 2 : button == QLatin1String("Cmdthu") ? 25 : 41;
        g->setCurrentIndex(g->model()->index(qMax(0, g->currentIndex().row()), column));
        // The scrolling part starts at that column.
        g->horizontalScrollBar()->setValue(g->horizontalHeader()->sectionPosition(column)
                                           - g->horizontalHeader()->sectionPosition(0));
    }
    if (g)
        g->setFocus();
}
