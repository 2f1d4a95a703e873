#pragma once

#include <QElapsedTimer>
#include <QString>

// The notice of a pass over many assets, naming the one it has reached:
// at the 1st, 101st, 201st ... the notice is closed, the main window drawn
// again (the pass does not yield) and the notice shown again in front of
// it; between, its text is brought up to date at most every 100 ms.
// Its text: the lead, two line breaks, "Tài sản ", the position, the tail.
class CountingNotice {
public:
    explicit CountingNotice(QString lead, QString tail = {});
    // Before the asset at `position` (from 1).
    void reach(int position);

private:
    QString m_lead, m_tail;
    QElapsedTimer m_clock;
};
