#pragma once

#include <QObject>

class FrmTSCD;
class TSCDDetailEditor;

// The register mode's "&Ghi đĩa" (the card entered or edited saved with the
// lines of its detail) and "&Xoá" (the card on show deleted while viewing;
// the selected detail line while entering or editing: Xoadongchitiet).
class TSCDCardStore : public QObject {
    Q_OBJECT
public:
    TSCDCardStore(FrmTSCD *window, TSCDDetailEditor *editor);
    void cmdUpdate_Click();
    void cmdDelete_Click();
    // Deletes the selected line of the detail shown after its question; a
    // history line recomputes the card from the lines left.
    void Xoadongchitiet();

private:
    // The cell being typed committed, or the card box being typed left;
    // false when the box's rule refused its text.
    bool finishTyping();
    void deleteCard();
    FrmTSCD *m_window;
    TSCDDetailEditor *m_editor;
};
