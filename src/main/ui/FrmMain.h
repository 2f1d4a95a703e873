#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPixmap>

class QAction;
class QFrame;
class QKeyEvent;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

// The program's main window: the work area for the work windows, the menu
// tree, the toolbar with the fiscal-year label and the status bar.
class FrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMain(QWidget *parent = nullptr);
    ~FrmMain() override;

    // The main window now standing (null before the first is built).
    static FrmMain *current();
    // Builds the main window (the first time, or again after the old one closed).
    static FrmMain *build();

    QMdiArea *workArea() const { return m_mdi; }
    QAction *commandAction(const QString &name) const;
    // Enables every command that has an opener; the others stay disabled.
    void updateCommandStates();

    // Rebuilds the window for the screen font; the new window is shown maximized.
    static FrmMain *rebuild();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildImages();
    void buildToolbar();
    void buildMenus();
    void buildStatusBar();
    QAction *addCommand(QMenu *menu, const char *name, const QString &caption);
    void addSeparator(QMenu *menu, const char *name);
    void showFrameState();
    void updateClock();
    void paintBackground();
    bool pressToolbarKey(QKeyEvent *event);
    bool pressWorkWindowKey(QKeyEvent *event);

    QMdiArea *m_mdi = nullptr;
    QToolBar *m_toolbar = nullptr;
    QFrame *m_frame1 = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_panels[3] = {nullptr, nullptr, nullptr};
    QHash<QString, QAction *> m_commands;   // lower-case name -> action
    QPixmap m_tile, m_banner;
};

// The commands the main window runs itself: the general-information form,
// the print orientation, the screen font and the end of the program.
void installMainWindowCommands();
