/*
 * Prepares the temporary program folder a test runs in and takes over the message presenter for
 * its lifetime. The folder is complete before its path goes into the environment variable.
 */
#include "TestFolder.h"

#include "session/Thongbao.h"

#include <QDir>
#include <QFile>

TestFolder::TestFolder(bool withReport)
{
    if (!m_dir.isValid())
        return;
    QDir root(m_dir.path());
    m_ok = root.mkpath(QStringLiteral("data"));
    if (withReport)
        m_ok = m_ok && root.mkpath(QStringLiteral("report"));
    // Once a step has failed, the && skips the remaining copies and m_ok stays false.
    for (const QString &t : {QStringLiteral("HTgoc.MDB"), QStringLiteral("HTTKgoc.MDB"),
                             QStringLiteral("TCCDgoc.MDB"), QStringLiteral("VTTSgoc.mdb")})
        m_ok = m_ok && QFile::copy(templatePath(t), data() + QLatin1Char('/') + t);
    qputenv("DUMARET_HOME", m_dir.path().toUtf8());
}

QString TestFolder::templatePath(const QString &templateName)
{
    return QStringLiteral(DUMARET_PROGRAM_DIR "/data/") + templateName;
}

bool TestFolder::copyTemplate(const QString &templateName, const QString &target)
{
    // QFile::copy does not overwrite, so an earlier target is removed first.
    QFile::remove(target);
    // A copy takes over the template's permissions, so write access is set explicitly in case the
    // template is read-only.
    return QFile::copy(templatePath(templateName), target)
           && QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

MessageRecorder::MessageRecorder()
{
    // The presenter captures this, so the destructor replaces it before the lists go away.
    setMessagePresenter([this](const QString &text, const QString &kind) {
        texts << text;
        kinds << kind;
        if (!answers.isEmpty())
            return answers.takeFirst();
        return kind == QLatin1String("yesno") ? QStringLiteral("no") : QStringLiteral("ok");
    });
}

MessageRecorder::~MessageRecorder()
{
    setMessagePresenter([](const QString &, const QString &kind) {
        return kind == QLatin1String("yesno") ? QStringLiteral("no") : QStringLiteral("ok");
    });
}
