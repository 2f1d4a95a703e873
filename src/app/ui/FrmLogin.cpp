/*
 * Runs a modal login against the users loaded from app().DulieuHTTK and leaves the outcome in the
 * application state, not in a return value. A static run method clears the state fields it reports
 * through, builds the dialog, whose constructor loads the users, sets the mode and runs it. onOk()
 * hands name and password to checkLogin(); a match closes the dialog, while a wrong name or
 * password goes through countFailure(), which can end it too. Cancel and Escape leave the word
 * "thoi" in Noidungthongbao, the close box does not.
 */
#include "app/ui/FrmLogin.h"

#include "common/ui/KeyboardReturn.h"
#include "common/ui/MousePointer.h"
#include "common/ui/SelectOnEntry.h"
#include "session/AppState.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>

namespace {
// Turns layout units into pixels at 15 to one, dropping the remainder: 5400 gives 360 and 1060
// gives 70.
int tw(int twips)
{
    return twips / 15;
}

// Masks the password with "x".
class PasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *ret) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return 'x';
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

// Returns a reference to the one handler all login windows share, so setMessageBoxHandler() can
// replace it by assignment.
FrmLogin::MessageBoxHandler &messageBox()
{
    static FrmLogin::MessageBoxHandler h = [](QWidget *parent, const QString &text) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Login"), text, QMessageBox::Ok, parent);
        box.setEscapeButton(QMessageBox::Ok);
        execKeepingKeyboard(box);
    };
    return h;
}
} // namespace

FrmLogin::FrmLogin(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    setModal(true);
    setFixedSize(tw(5400), tw(3000));

    m_title = new QLabel(QStringLiteral("Kiểm tra tên và mật khẩu "), this);
    m_title->setObjectName(QStringLiteral("Label1"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setGeometry(tw(120), tw(120), tw(5160), tw(330));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);

    auto *nameLabel = new QLabel(QStringLiteral("Tên "), this);
    nameLabel->setObjectName(QStringLiteral("lblLabels"));
    nameLabel->setGeometry(tw(240), tw(720), tw(1200), tw(300));
    auto *passwordLabel = new QLabel(QStringLiteral("Mật khẩu"), this);
    passwordLabel->setObjectName(QStringLiteral("lblLabels"));
    passwordLabel->setGeometry(tw(240), tw(1500), tw(1200), tw(300));

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("txtUserName"));
    m_name->setGeometry(tw(1500), tw(690), tw(3600), tw(345));
    m_names = new QComboBox(this);
    m_names->setObjectName(QStringLiteral("Combotenbangthamkhao"));
    m_names->setGeometry(tw(1500), tw(1060), tw(3600), tw(345));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setGeometry(tw(1500), tw(1470), tw(3600), tw(345));
    m_password->setEchoMode(QLineEdit::Password);
    auto *style = new PasswordStyle;
    // setStyle() does not take ownership, so the password box is made the parent and deletes the
    // style with itself.
    style->setParent(m_password);
    m_password->setStyle(style);

    m_mode = new QLineEdit(this);
    m_mode->setObjectName(QStringLiteral("Txtchedologin"));
    m_mode->hide();

    m_ok = new QPushButton(QStringLiteral("&Tiếp tục"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setGeometry(tw(1200), tw(2280), tw(1400), tw(420));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("&Kết thúc"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setGeometry(tw(2900), tw(2280), tw(1400), tw(420));
    m_cancel->setAutoDefault(false);

    setTabOrder(m_name, m_password);
    setTabOrder(m_password, m_ok);
    setTabOrder(m_ok, m_cancel);
    setTabOrder(m_cancel, m_names);

    connect(m_ok, &QPushButton::clicked, this, &FrmLogin::onOk);
    connect(m_cancel, &QPushButton::clicked, this, &FrmLogin::onCancel);
    // This signal comes from a choice by the user, not from code, so filling the list in
    // loadUsers() cannot overwrite the offered name.
    connect(m_names, &QComboBox::activated, this, [this](int index) {
        m_name->setText(m_names->itemText(index));
    });
    m_name->installEventFilter(this);
    m_password->installEventFilter(this);

    loadUsers();
    // The keyboard starts in the name box, the window taking it when shown.
    m_name->setFocus(Qt::OtherFocusReason);
    takeKeyboardWhenShown(this);
}

void FrmLogin::setMode(const QString &mode)
{
    m_mode->setText(mode);
}

void FrmLogin::setTitle(const QString &title)
{
    m_title->setText(title);
}

void FrmLogin::loadUsers()
{
    m_failures = 0;
    m_name->clear();
    if (!m_users.load(app().DulieuHTTK))
        return;
    // Without a system login name both the name box and the list stay empty, though the users are
    // loaded and a typed name is still checked.
    const QString systemName = systemLoginName();
    if (systemName.isEmpty() || m_users.isEmpty())
        return;
    m_name->setText(offeredUserName(m_users, systemName));
    m_names->addItems(m_users.fullNames());
    // Adding items to an empty combo box selects the first one; -1 shows that nobody has been
    // picked yet.
    m_names->setCurrentIndex(-1);
}

void FrmLogin::showMessage(const QString &text)
{
    messageBox()(this, text);
}

void FrmLogin::onOk()
{
    const bool adminMode = isAdminLoginMode(m_mode->text());
    const LoginCheck check = checkLogin(m_users, m_name->text(), m_password->text());
    switch (check.result) {
    case LoginResult::BuiltInUser:
        acceptBuiltInUser();
        accept();
        return;
    case LoginResult::Accepted:
        acceptLoginUser(m_users.users().at(check.row), adminMode);
        accept();
        return;
    case LoginResult::TableError:
        // An unreadable user table logs nobody in.
        showMessage(QStringLiteral("Khong doc duoc danh sach nguoi dung! Khong the dang nhap! "));
        // Returns past countFailure(), so a table that cannot be read uses up no attempts.
        return;
    case LoginResult::UnknownName:
        showMessage(QStringLiteral("Sai ten nguoi dung! Can nhap lai ten tu danh sach! "));
        break;
    case LoginResult::WrongPassword:
        showMessage(QStringLiteral("Mat khau sai! Can nhap lai mat khau! "));
        break;
    }
    countFailure(m_name->text());
}

// Decides when failures end the dialog. The third failure shows the hint for the typed name, if
// there is one, and jumps the count to 10, so three more reach 13: six attempts in all. Without a
// hint the count runs on from 3 and the thirteenth failure closes the window. The tests are for
// equality, so the hint is looked up just once.
void FrmLogin::countFailure(const QString &name)
{
    ++m_failures;
    if (m_failures == 3) {
        const QString hint = passwordHint(m_users, name);
        if (!hint.isEmpty()) {
            showMessage(hint);
            m_failures = 10;
        }
    }
    if (m_failures == 13) {
        app().Tennguoidung.clear();
        app().Quyennguoidung.clear();
        done(QDialog::Rejected);
    }
}

void FrmLogin::onCancel()
{
    app().Noidungthongbao = QStringLiteral("thoi");
    done(QDialog::Rejected);
}

void FrmLogin::reject()
{
    // The close box changes nothing.
    done(QDialog::Rejected);
}

void FrmLogin::keyPressEvent(QKeyEvent *event)
{
    // QDialog would turn Escape into reject(), which leaves Noidungthongbao alone; going through
    // onCancel() records "thoi" as the button does.
    if (event->key() == Qt::Key_Escape) {
        onCancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FrmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            selectWholeOnEntry(box, event);
    }
    return QDialog::eventFilter(watched, event);
}

void FrmLogin::runUserLogin(QWidget *parent)
{
    AppState &s = app();
    s.Tennguoidung.clear();
    s.Quyennguoidung.clear();
    setNormalPointer();
    FrmLogin dlg(parent);
    dlg.setMode(QStringLiteral("ktranguoidung"));
    // Cleared just before the dialog runs, so a "thoi" left by an earlier run cannot be taken for
    // a cancel of this one.
    s.Noidungthongbao.clear();
    execKeepingKeyboard(dlg);
}

void FrmLogin::runAdminLogin(QWidget *parent)
{
    AppState &s = app();
    s.Quyenquantri.clear();
    FrmLogin dlg(parent);
    dlg.setMode(QStringLiteral("ktraquyenquantri"));
    dlg.setTitle(QStringLiteral("Kiểm tra quyền quản trị"));
    s.Noidungthongbao.clear();
    execKeepingKeyboard(dlg);
}

void FrmLogin::setMessageBoxHandler(MessageBoxHandler handler)
{
    messageBox() = std::move(handler);
}
