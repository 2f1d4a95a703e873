#pragma once

#include "budget/NSCDContext.h"

#include <QObject>

class FrmNSCD;
class NSCDHeader;
class NSCDReportGrids;
class NSCDSession;
class Recordset;

// Adding and editing a report in the budget report window: "&Nhập mới",
// "&Sửa" and their cancelling, the type and period lists, the work lines,
// the reference columns, and the commands that take the figures
// ("&Dữ liệu KT", "&T.hợp BC") or exchange the report. The work is the
// report session's; this job shows what it returns.
class NSCDEntryCommands : public QObject {
    Q_OBJECT
public:
    explicit NSCDEntryCommands(FrmNSCD *window);

    void cmdAdd_Click();
    void cmdsua_Click();
    void Combotenloaibaocao_Click(const QString &chosen);
    void Combotenkybaocao_Click(const QString &chosen);
    void Cmdcapnhatdulieu_Click();
    void Cmdxuatfile_Click();
    void Cmdnhapfile_Click();
    // The caption of Cmdcapnhatdulieu follows the register in use.
    void setEntryCaptions();
    // The work lines of the report being entered, in its grid.
    void showWorkLines();
    // The duplicate check of the header on screen; true (and told) on a duplicate.
    bool trungBaocao();
    // The reference columns of a request, once unit, type and period are
    // given; `tellMissing` (F5 in a report grid) says which one is not.
    void capnhatThamchieu(const QString &request, bool tellMissing = false);

    // The header of the report that was current when adding began (F6).
    const NSCDHeaderText &rememberedHeader() const { return m_remembered; }
    const QString &rememberedPeriod() const { return m_Kybaocaocu; }
    const QString &rememberedType() const { return m_Loaibaocaocu; }

private:
    void buildEntryCommands();
    void watchHeader();
    void setEntryBoxes(bool editing);
    bool Taobangtamchitieu();

    FrmNSCD *m_w;
    NSCDContext &m_ctx;
    NSCDSession &m_session;
    Recordset &m_lines, &m_register;
    NSCDHeader *m_header;
    NSCDReportGrids *m_grids;
    NSCDHeaderText m_remembered;
    QString m_Kybaocaocu, m_Loaibaocaocu;
    qint64 m_IDhientai = 0;
};
