#pragma once

#include "app/Login.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login window: checks a user against the users of the active
// reference file. Mode in Txtchedologin: "ktranguoidung" (the user login)
// or "ktraquyenquantri" (an administrator confirms one action).
class FrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit FrmLogin(QWidget *parent = nullptr);

    void setMode(const QString &mode);
    void setTitle(const QString &title);
    int failures() const { return m_failures; }

    // The user login of the start-up and of a change of data set: clears the
    // user, shows the window modally. The outcome is in the state.
    static void runUserLogin(QWidget *parent = nullptr);
    // The administrator check: clears Quyenquantri, shows the window in
    // the administrator mode. The outcome is in the state.
    static void runAdminLogin(QWidget *parent = nullptr);

    // The window's own messages go to the system message box titled "Login";
    // tests replace it.
    using MessageBoxHandler = std::function<void(QWidget *parent, const QString &text)>;
    static void setMessageBoxHandler(MessageBoxHandler handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void loadUsers();
    void onOk();
    void onCancel();
    void countFailure(const QString &name);
    void showMessage(const QString &text);

    QLabel *m_title;
    QLineEdit *m_name;
    QLineEdit *m_password;
    QComboBox *m_names;
    QLineEdit *m_mode;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    UserTable m_users;
    int m_failures = 0;
};
