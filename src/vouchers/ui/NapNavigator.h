#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// Data1's navigation buttons with the record box mrecnum between them.
class NapNavigator : public QWidget {
    Q_OBJECT
public:
    enum class Move { First, Previous, Next, Last };
    explicit NapNavigator(QWidget *parent = nullptr);
    void showPosition(int position, int count);

signals:
    void moveRequested(NapNavigator::Move move);
    // Enter in the record box with its text.
    void numberEntered(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_recnum = nullptr;
};
