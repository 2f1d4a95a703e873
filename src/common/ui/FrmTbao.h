#pragma once

#include "common/ui/KeyboardReturn.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

// The message and question dialog. Modal kinds "ok", "yesno" and
// "chonkybaocao" answer through their buttons; any other kind is a notice
// without buttons that stays until the caller closes it.
class FrmTbao : public QDialog {
    Q_OBJECT
public:
    explicit FrmTbao(QWidget *parent = nullptr);

    // Sets up the kind, sizes the window to the text and shows the text.
    // Writes the shown text back to Noidungthongbao (without the
    // left-alignment prefix).
    void prepare(const QString &text, const QString &kind);

    bool answered() const { return m_answered; }
    QString answer() const { return m_answer; }

    // Installs the dialog as the presenter of the message channel.
    static void install();
    // Shows one message (modal kinds) or opens the notice.
    static QString present(const QString &text, const QString &kind);
    static void closeNotice();
    // The open notice, if any; callers may replace its text while working.
    static FrmTbao *notice();
    static void setNoticeText(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void done(int result) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void answerWith(const QString &answer);
    void onYes();
    void onOk();
    void onNo();
    void sizeToText();
    // The height a window may take on its screen, its frame included.
    int roomOnScreen() const;
    // Puts the text into a scrolling area of the given height.
    void scrollText(int height);
    // Centred on the screen, its buttons kept on it.
    void centreOnScreen();
    void toggleErrorDetail();
    void focusFirstButton();
    void escape();

    QLabel *m_label;
    QPushButton *m_yes;
    QPushButton *m_ok;
    QPushButton *m_no;
    QComboBox *m_period;
    QScrollArea *m_scroll = nullptr;   // holds the text when it is taller than the screen allows
    QString m_kind;
    QString m_saved;
    bool m_answered = false;
    QString m_answer;

    static QPointer<FrmTbao> s_notice;
    static KeyboardReturn s_noticeReturn;   // where the keyboard goes when the notice closes
};
