#pragma once

#include <QObject>
#include <QString>

class FrmNSCD;
class NSCDHeader;
class NSCDReportGrids;
class QPlainTextEdit;
class Recordset;
struct NSCDContext;

// The notes editor Txtto over the report grid (a double-click on a note box
// opens it), the print margin box and the three column jumps of the
// budget report window.
class NSCDNotes : public QObject {
    Q_OBJECT
public:
    explicit NSCDNotes(FrmNSCD *window);
    void moGhichu(const QString &noteBox);
    void dongGhichu();
    void Txtmargin_LostFocus();
    // CmdSLcoban, Cmdthu, Cmdchi.
    void nhayCot(const QString &button);

private:
    FrmNSCD *m_w;
    NSCDContext &m_ctx;
    Recordset &m_lines;
    NSCDHeader *m_header;
    NSCDReportGrids *m_grids;
    QPlainTextEdit *m_Txtto;
    QString m_noteBox;   // the note box the editor writes back to
};
