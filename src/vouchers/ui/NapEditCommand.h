#pragma once

#include <QObject>

class CellCommitDelegate;
class FrmNap;

// "&Sửa" / "&Huỷ sửa" of the voucher window: the lines of the voucher
// shown are copied into the work table and edited there while its header
// is edited in its boxes; the cancel shows the stored voucher again. The
// summary variant opens the voucher's summary rows, whose descriptions
// alone can be changed.
class NapEditCommand : public QObject {
    Q_OBJECT
public:
    explicit NapEditCommand(FrmNap *window);
    void cmdsua_Click();
    // Starts an edit; false when it did not start (the window stays in viewing).
    bool start(bool summary);
    void cancel();

private:
    void commitSummaryCell(int row, int column, const QString &text);
    FrmNap *m_w;
    CellCommitDelegate *m_summaryCells = nullptr;
};
