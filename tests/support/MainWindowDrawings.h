#pragma once

#include <QList>
#include <QMainWindow>
#include <QStringList>

class MessageRecorder;

// A main window ("frmmain") on show while a long pass runs, telling when
// it was drawn among the messages: a pass that does not yield draws it
// again itself before it shows its notice again.
class MainWindowDrawings : public QObject {
public:
    // Shown and settled, then watched; false from isValid() when it never showed.
    explicit MainWindowDrawings(const MessageRecorder &messages);
    ~MainWindowDrawings() override;
    bool isValid() const { return m_ok; }
    // Forgets the drawings so far (those of windows opened after it).
    void forget() { m_at.clear(); }
    // The notices shown ("thong bao"), with kDrawn where the main window
    // was drawn between them.
    QStringList noticesAndDrawings() const;
    static const QString kDrawn;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const MessageRecorder &m_messages;
    QMainWindow m_main;
    QList<int> m_at;   // the messages shown before each drawing
    bool m_ok = false;
};
