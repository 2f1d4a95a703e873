/*
 * Builds the files of a data set once per folder name and gives each fixture its own copy, opened
 * through the program's global state. That state holds the paths and the five databases, so one
 * data set is open at a time. The order is the same throughout: close what is open, set the paths,
 * put the files in place, then open. FileReader stands beside this with a connection of its own
 * that only reads.
 */
#include "DataSetFixture.h"

#include "app/DataSetFiles.h"
#include "app/OpenDataSet.h"
#include "session/AppState.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>

#include <map>
#include <memory>

namespace {

const QString kYear = QStringLiteral("2026");

// The data set's files: the three of its folder, then the two local ones.
QStringList dataSetFiles(const QString &dir, const QString &data)
{
    // The order matters: setPaths() reads the list by index, and the constructor pairs two such
    // lists entry by entry.
    return {dir + QStringLiteral("/TCCD") + kYear + QStringLiteral(".MDB"), dir + QStringLiteral("/HT") + kYear
            + QStringLiteral(".MDB"), dir + QStringLiteral("/VTTS.MDB"),
            data + QStringLiteral("/HT") + kYear + QStringLiteral(".MDB"), data + QStringLiteral("/HT.MDB")};
}

void closeAll()
{
    AppState &s = app();
    for (Database *db : {&s.DulieuTCCD, &s.DulieuHTTK, &s.DulieuHTTKlocal, &s.DulieuVTTS, &s.DulieuHT})
        db->close();
}

// Points the state at the data set in `dir` of the program folder `folder`.
void setPaths(const TestFolder &folder, const QString &dir)
{
    AppState &s = app();
    const QStringList files = dataSetFiles(dir, folder.data());
    s.Thumucchuongtrinh = folder.path();
    s.Thumucdata = folder.data();
    s.Thumucdulieu = dir;
    s.Niendo = kYear;
    s.FileTCCD = files[0];
    s.FileHTTK = files[1];
    s.FileVTTS = files[2];
    s.FileHTTKlocal = files[3];
    s.FileHT = files[4];
}

// Copies the templates into `dir` (and the local files into data/ when
// missing) and opens them.
bool makeFromTemplates(const TestFolder &folder, const QString &dir)
{
    if (!QDir().mkpath(dir))
        return false;
    setPaths(folder, dir);
    AppState &s = app();
    // The paths must be in the state already, since they are the targets of the copies.
    bool ok = folder.copyTemplate(QStringLiteral("TCCDgoc.MDB"), s.FileTCCD)
              && folder.copyTemplate(QStringLiteral("HTTKgoc.MDB"), s.FileHTTK)
              && folder.copyTemplate(QStringLiteral("VTTSgoc.mdb"), s.FileVTTS);
    // A local file that exists is left alone, so openAnother() keeps the rows already in it. When
    // `dir` is the data folder itself, this path is the file copied just above.
    if (!QFile::exists(s.FileHTTKlocal))
        ok = ok && folder.copyTemplate(QStringLiteral("HTTKgoc.MDB"), s.FileHTTKlocal);
    if (!QFile::exists(s.FileHT))
        ok = ok && folder.copyTemplate(QStringLiteral("HTgoc.MDB"), s.FileHT);
    return ok && Mofiledulieu();
}

struct Prepared {
    TestFolder folder;
    QString dir;
    bool ok = false;
};

// The files of a folder name, made once and closed.
const Prepared &prepared(const QString &folderName, const DataSetFixture::Fill &fill)
{
    // The map lives until the program ends and its key is the folder name alone, so `fill` counts
    // only for the first fixture of a name.
    static std::map<QString, std::unique_ptr<Prepared>> made;
    std::unique_ptr<Prepared> &p = made[folderName];
    // A making that failed is kept as well: later fixtures of that name get ok == false with no
    // second try.
    if (!p) {
        p = std::make_unique<Prepared>();
        p->dir = p->folder.path() + QLatin1Char('/') + folderName;
        // `fill` needs the databases open, which makeFromTemplates() has done; they are closed
        // afterwards so that the files can be copied.
        p->ok = p->folder.isValid() && makeFromTemplates(p->folder, p->dir) && (!fill || fill());
        closeAll();
    }
    return *p;
}

} // namespace

DataSetFixture::DataSetFixture(const QString &folderName, const Fill &fill)
{
    const Prepared &p = prepared(folderName, fill);
    qputenv("DUMARET_HOME", m_folder.path().toUtf8());
    m_dir = m_folder.path() + QLatin1Char('/') + folderName;
    setPaths(m_folder, m_dir);   // never the shared files, even when a step fails
    // Each early return leaves m_ok false, which isValid() reports.
    if (!p.ok || !m_folder.isValid() || !QDir().mkpath(m_dir))
        return;
    const QStringList from = dataSetFiles(p.dir, p.folder.data());
    const QStringList to = dataSetFiles(m_dir, m_folder.data());
    for (int i = 0; i < from.size(); ++i) {
        // With the data set in data/, entry 3 has the same path as entry 1: indexOf() gives 1,
        // which is below 3, so the entry is skipped.
        if (to.indexOf(to[i]) < i)
            continue;   // a data set in data/ is its own local reference file
        // QFile::copy() does not overwrite, so a file already there has to go first.
        QFile::remove(to[i]);
        if (!QFile::copy(from[i], to[i]))
            return;
    }
    m_ok = Mofiledulieu();
}

DataSetFixture::~DataSetFixture()
{
    closeAll();
}

bool DataSetFixture::openAnother(const QString &folderName)
{
    // Closed before setPaths() changes the paths that belong to the open databases.
    closeAll();
    m_dir = m_folder.path() + QLatin1Char('/') + folderName;
    m_ok = makeFromTemplates(m_folder, m_dir);
    return m_ok;
}

bool DataSetFixture::run(Database &db, const QString &sql, const QVariantList &params)
{
    if (db.exec(sql, params))
        return true;
    qWarning().noquote() << "SQL failed:" << sql << db.lastError();
    return false;
}

QStringList DataSetFixture::snapshot(const QList<Database *> &dbs)
{
    QStringList out;
    for (Database *db : dbs)
        for (const QString &table : db->tables()) {
            // The rowid order keeps two snapshots comparable. A row of table T with the values 1
            // and abc becomes "T: 1|abc".
            QSqlQuery q = db->query(QStringLiteral("SELECT * FROM ") + dbfile::quoteIdent(table)
                                    + QStringLiteral(" ORDER BY rowid"));
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.record().count(); ++i)
                    row << q.value(i).toString();
                out << table + QStringLiteral(": ") + row.join(QLatin1Char('|'));
            }
        }
    return out;
}

FileReader::FileReader(const QString &path) : m_db(std::make_unique<Database>()), m_timeout(Database::busyTimeout())
{
    // The old value was saved in the initialiser list, before this line replaces it.
    Database::setBusyTimeout(100);
    // BEGIN alone takes no lock in SQLite; the SELECT after it is what takes the shared lock.
    m_ok = m_db->open(path) && m_db->exec(QStringLiteral("BEGIN"))
        && m_db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).isValid();
    if (!m_ok)
        qWarning() << "FileReader:" << path << m_db->lastError();
}

FileReader::~FileReader()
{
    m_db->exec(QStringLiteral("ROLLBACK"));
    m_db->close();
    Database::setBusyTimeout(m_timeout);
}

bool moveDataSetInto(const QString &folder)
{
    AppState &s = app();
    if (!QDir().mkpath(folder))
        return false;
    // Closed first, so that the files are copied at rest. If a copy then fails, for example
    // because the target exists, the data set stays closed.
    closeDataSet();
    for (QString *file : {&s.FileTCCD, &s.FileHTTK, &s.FileVTTS}) {
        const QString moved = folder + QLatin1Char('/') + QFileInfo(*file).fileName();
        if (!QFile::copy(*file, moved))
            return false;
        *file = moved;
    }
    s.Thumucdulieu = folder;
    return reopenDataSet();
}
