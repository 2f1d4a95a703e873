#pragma once

#include <QObject>

class FrmTSCD;
class TSCDDetailEditor;

// The register mode's "&Nhập mới" / "&Huỷ nhập" (a new card, numbered and
// pre-filled from the card on show, or the entry abandoned) and "&Sửa" /
// "&Huỷ sửa" (the card on show opened for editing with the lines of the
// detail shown, or the edit dropped). The card boxes edit a copy: nothing
// reaches the assets file before "&Ghi đĩa" (TSCDCardStore).
class TSCDCardCommands : public QObject {
    Q_OBJECT
public:
    explicit TSCDCardCommands(FrmTSCD *window);
    void cmdAdd_Click();
    void cmdsua_Click();

private:
    // Captions, buttons and locks of an entry ("nap") or an edit ("sua").
    void enterState(const QString &state, const QString &caption);
    FrmTSCD *m_window;
    TSCDDetailEditor *m_editor;
};
