#pragma once

#include <QObject>

class FrmNSCD;
class QPushButton;
struct NSCDSaveHeader;
struct NSCDContext;

// The commands of the budget report window that write: "&Ghi đĩa"
// (cmdUpdate), "&Xoá" (cmdDelete) and CmdlapBCchuaQT ("BC ĐV chưa QT" in
// the received reports, "CT kết chuyển" in the own summaries). What they
// decide and write is the window-free code of src/budget/save.
class NSCDSaveCommands : public QObject {
    Q_OBJECT
public:
    explicit NSCDSaveCommands(FrmNSCD *window);
    QList<QPushButton *> buttons() const;
    // The caption of CmdlapBCchuaQT follows the register in use (view mode).
    void showBook(bool received);

    // "&Ghi đĩa" on the report on screen in the window's mode ("nap", "sua").
    void cmdUpdate_Click();
    // "&Xoá": the current report in view mode, a row of a horizontal report otherwise.
    void cmdDelete_Click();
    void CmdlapBCchuaQT_Click();
    // Re-saves every vertical report of the register in use.
    void Ghilaitatca();

private:
    // What the save writes of the report's header: the context's values.
    NSCDSaveHeader headerToSave(const NSCDContext &ctx) const;
    void Xoadongbaocao();
    void lapBaocaotam();
    void CTketchuyen();
    FrmNSCD *m_window;
    QPushButton *m_update, *m_delete, *m_temporary;
};
