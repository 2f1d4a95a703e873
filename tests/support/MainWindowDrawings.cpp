/*
 * Notes at each paint of the main window how many messages had been recorded, and later merges
 * those counts with the messages into one sequence.
 */
#include "MainWindowDrawings.h"

#include "TestFolder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QtTest>

const QString MainWindowDrawings::kDrawn = QStringLiteral("(main window drawn)");

MainWindowDrawings::MainWindowDrawings(const MessageRecorder &messages) : m_messages(messages)
{
    m_main.setObjectName(QStringLiteral("frmmain"));
    m_main.show();
    m_ok = QTest::qWaitForWindowExposed(&m_main);
    // Runs the paints still pending before the filter is installed, so they are not noted.
    QCoreApplication::processEvents();
    m_main.installEventFilter(this);
}

MainWindowDrawings::~MainWindowDrawings()
{
    m_main.removeEventFilter(this);
}

bool MainWindowDrawings::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_main && event->type() == QEvent::Paint)
        m_at << int(m_messages.texts.size());
    return false;
}

QStringList MainWindowDrawings::noticesAndDrawings() const
{
    QStringList out;
    const int count = int(m_messages.texts.size());
    // Goes one past the last message to catch drawings after it: notices A and B with m_at {1, 2}
    // give A, drawn, B, drawn.
    for (int i = 0; i <= count; ++i) {
        for (int at : m_at)
            if (at == i)
                out << kDrawn;
        if (i < count && m_messages.kinds.value(i) == QLatin1String("thong bao"))
            out << m_messages.texts.at(i);
    }
    return out;
}
