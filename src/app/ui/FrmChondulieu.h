#pragma once

#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The data-file window, a work window of the main window. Its mode comes
// from Chedochondulieu: "chonfiledulieu" (choose another data set), a word
// beginning with "khoiphucdulieu" (restore one file from a backup copy), or
// any other word (replacement of a used value, built in Frame1 by the
// loader installed with setReplacementModeLoader).
class FrmChondulieu : public QWidget {
    Q_OBJECT
public:
    explicit FrmChondulieu(const QString &title = QString(), QWidget *parent = nullptr);
    ~FrmChondulieu() override;

    // Sets the mode, the open flag and shows the window in the main window's
    // work area (or on its own when there is none).
    static FrmChondulieu *open(const QString &mode, const QString &title = QString());
    static QString Chedochondulieu;   // the mode the next window opens in

    // The list of data files used before, appended from sysmem2.
    void NapDsachfiledadung();

    QFrame *replacementFrame() const { return m_frame1; }
    using ModeLoader = std::function<void(FrmChondulieu &)>;
    static void setReplacementModeLoader(ModeLoader loader);

    // Closes the window (and its frame in the work area).
    void closeWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void unload();
    void buildChoice();
    void buildRestore();
    void loadRestoreMode(const QString &title);
    void layoutRestoreFrame();
    void onFindFile();
    void onAccept();
    void onRestoreFindFile();
    void onRestore();

    QString m_mode;
    QLabel *m_title = nullptr;
    QWidget *m_choice;
    QLineEdit *m_current;
    QListWidget *m_used;
    QLineEdit *m_chosen;
    QPushButton *m_accept;
    QFrame *m_frame2 = nullptr;
    QListWidget *m_copies = nullptr;
    QLineEdit *m_copyChosen = nullptr;
    QFrame *m_frame1 = nullptr;
};
