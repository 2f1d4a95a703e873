#pragma once

#include "platform/db/Database.h"

#include <QTemporaryDir>

#include <array>
#include <functional>

// Another machine on the data set the state has open: a program folder of
// its own, whose data/ holds its own local reference file and work
// database (made from the templates), and its five databases opened on the
// same data folder. run() does work as that machine: the state's program
// folder and databases are exchanged with the machine's for the call and
// exchanged back after it.
class SecondMachine {
public:
    SecondMachine();
    ~SecondMachine();
    SecondMachine(const SecondMachine &) = delete;
    SecondMachine &operator=(const SecondMachine &) = delete;

    bool isValid() const { return m_ok; }
    QString programFolder() const { return m_dir.path(); }
    // Runs `work` with the state being this machine's.
    void run(const std::function<void()> &work);

private:
    void exchange();
    QTemporaryDir m_dir;
    QString m_program, m_data, m_localReference, m_work;
    std::array<Database, 5> m_dbs;
    bool m_ok = false;
};
