#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A temporary program folder holding data/ with the four templates
// (and report/ when asked), set as DUMARET_HOME for the test.
class TestFolder {
public:
    explicit TestFolder(bool withReport = true);
    bool isValid() const { return m_ok; }
    QString path() const { return m_dir.path(); }
    QString data() const { return m_dir.path() + QStringLiteral("/data"); }
    // Copies a template of the build into the folder under another name.
    static bool copyTemplate(const QString &templateName, const QString &target);
    static QString templatePath(const QString &templateName);
private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// Records every message shown through the message channel and answers
// with the queued answers (then "ok"/"no").
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    QStringList texts;
    QStringList kinds;
    QStringList answers;   // queued answers, taken from the front
};
