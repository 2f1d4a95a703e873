#include "DataSetFixture.h"

#include "app/OpenDataSet.h"
#include "session/AppState.h"

#include <QDebug>
#include <QDir>

DataSetFixture::DataSetFixture(const QString &folderName)
{
    m_ok = m_folder.isValid() && make(folderName);
}

DataSetFixture::~DataSetFixture()
{
    AppState &s = app();
    for (Database *db : {&s.DulieuTCCD, &s.DulieuHTTK, &s.DulieuHTTKlocal, &s.DulieuVTTS, &s.DulieuHT})
        db->close();
}

bool DataSetFixture::make(const QString &folderName)
{
    AppState &s = app();
    m_dir = m_folder.path() + QLatin1Char('/') + folderName;
    if (!QDir().mkpath(m_dir))
        return false;
    s.Thumucchuongtrinh = m_folder.path();
    s.Thumucdata = m_folder.data();
    s.Thumucdulieu = m_dir;
    s.Niendo = QStringLiteral("2026");
    s.FileTCCD = m_dir + QStringLiteral("/TCCD2026.MDB");
    s.FileHTTK = m_dir + QStringLiteral("/HT2026.MDB");
    s.FileVTTS = m_dir + QStringLiteral("/VTTS.MDB");
    s.FileHTTKlocal = s.Thumucdata + QStringLiteral("/HT2026.MDB");
    s.FileHT = s.Thumucdata + QStringLiteral("/HT.MDB");
    bool ok = m_folder.copyTemplate(QStringLiteral("TCCDgoc.MDB"), s.FileTCCD)
              && m_folder.copyTemplate(QStringLiteral("HTTKgoc.MDB"), s.FileHTTK)
              && m_folder.copyTemplate(QStringLiteral("VTTSgoc.mdb"), s.FileVTTS);
    if (!QFile::exists(s.FileHTTKlocal))
        ok = ok && m_folder.copyTemplate(QStringLiteral("HTTKgoc.MDB"), s.FileHTTKlocal)
             && m_folder.copyTemplate(QStringLiteral("HTgoc.MDB"), s.FileHT);
    return ok && Mofiledulieu();
}

bool DataSetFixture::openAnother(const QString &folderName)
{
    m_ok = make(folderName);
    return m_ok;
}

bool DataSetFixture::run(Database &db, const QString &sql, const QVariantList &params)
{
    if (db.exec(sql, params))
        return true;
    qWarning().noquote() << "SQL failed:" << sql << db.lastError();
    return false;
}
