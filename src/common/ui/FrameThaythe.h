#pragma once

#include "platform/db/Recordset.h"

#include <QFrame>

class QComboBox;
class QLineEdit;
class QPushButton;

// The replacement mode of the data-file window: the content of the frame
// "Frame1" that frmchondulieu shows for the mode "thaydulieuketoan" (made
// as a child of that frame, it fills it; the positions of its controls are
// relative to the frame). Choose a catalog,
// the old value from the values in use, the new value from the catalog (or
// type it), and "&Thay" replaces it throughout the data. "&Kết thúc" emits
// ketthuc(); the host closes itself.
class FrameThaythe : public QFrame {
    Q_OBJECT
public:
    explicit FrameThaythe(QWidget *parent = nullptr);
    // The title the host shows in its lbltieude in this mode.
    static QString tieude();

    void Combotenbangthamkhao_Click();
    void cmdthaythe_Click();

signals:
    void ketthuc();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_KeyUp(QWidget *active, int key);
    QString tenBang() const;

    QComboBox *m_bang = nullptr;
    QComboBox *m_cu = nullptr;
    QComboBox *m_moi = nullptr;
    QLineEdit *m_thaythe = nullptr;
    Recordset m_dadung, m_bangthamkhao;
};
