// Makes the template databases: mkdb OUTDIR MANIFEST
// The manifest (schema/templates.txt) says which tables each template holds
// and which tables are copies of another; the definitions are the *.sql
// files of the tables/ folder beside it.
#include "app/TableCopy.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

namespace {

// A table made with the structure of source. Each added column is the text of an SQL column
// definition, not just a name.
struct Copy {
    QString name, source;
    QStringList addedColumns;
};

// The file name is taken relative to OUTDIR, while rowScripts already hold paths resolved against
// the manifest's folder.
struct Template {
    QString file;
    QStringList tables, rowScripts;
};

struct Manifest {
    QList<Copy> copies;
    QList<Template> templates;
};

// An empty file and a failed read both return an empty string, so callers test *error instead.
// That works only if *error is empty when the call is made.
QString readText(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + path;
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

// Reads line by line, keeping in `in` the kind of block last opened. Unindented "copy B from A" or
// "template x.db" opens a block, and the indented lines after it belong to the last entry
// appended. Anything else stops the reading with the path and line number.
bool readManifest(const QString &path, Manifest *m, QString *error)
{
    const QString text = readText(path, error);
    if (!error->isEmpty())
        return false;
    const QDir dir = QFileInfo(path).dir();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    enum { None, InCopy, InTemplate } in = None;
    for (int n = 0; n < lines.size(); ++n) {
        // Everything from the first # is dropped, so no name or column definition can contain that
        // character. A line left blank is skipped and does not end its block.
        const QString line = lines.at(n).section(QLatin1Char('#'), 0, 0);
        const QStringList w = line.trimmed().split(blanks, Qt::SkipEmptyParts);
        if (w.isEmpty())
            continue;
        const bool indented = line.at(0).isSpace();
        if (!indented && w.size() == 4 && w[0] == QLatin1String("copy") && w[2] == QLatin1String("from")) {
            m->copies.append({w[1], w[3], {}});
            in = InCopy;
        } else if (!indented && w.size() == 2 && w[0] == QLatin1String("template")) {
            m->templates.append({w[1], {}, {}});
            in = InTemplate;
        } else if (indented && in == InCopy && w.size() >= 3 && w[0] == QLatin1String("add")) {
            // Cuts off the word "add" and keeps the rest as one piece, inner spaces included: "add
            // note TEXT" gives "note TEXT".
            m->copies.last().addedColumns << line.trimmed().mid(3).trimmed();
        } else if (indented && in == InTemplate && w[0] == QLatin1String("rows") && w.size() == 2) {
            m->templates.last().rowScripts << dir.filePath(w[1]);
        } else if (indented && in == InTemplate && w[0] != QLatin1String("rows")) {
            // One line may name several tables, and further lines add to them. A "rows" line
            // without exactly one path fails both branches and ends as an error.
            m->templates.last().tables << w;
        } else {
            *error = QStringLiteral("%1:%2: cannot read this line").arg(path).arg(n + 1);
            return false;
        }
    }
    return true;
}

// Every table definition, then every copy, in one scratch database.
bool makeLibrary(Database &lib, const QString &tablesDir, const Manifest &m, QString *error)
{
    const QDir dir(tablesDir);
    // The scripts run in file name order, so one that depends on another must sort after it.
    for (const QString &name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        const QString script = readText(dir.filePath(name), error);
        if (!error->isEmpty())
            return false;
        if (!lib.execScript(script)) {
            *error = name + QStringLiteral(": ") + lib.lastError();
            return false;
        }
    }
    // Copies follow the manifest's order, so a copy may itself be the source of a later one.
    for (const Copy &c : m.copies) {
        if (!Copycautrucbang(lib, lib, c.source, c.name)) {
            *error = QStringLiteral("cannot copy %1 from %2").arg(c.name, c.source);
            return false;
        }
        // The column text goes into the statement as it stands because it holds a type as well as
        // a name; only the table name can be quoted.
        for (const QString &column : c.addedColumns)
            if (!lib.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(dbfile::quoteIdent(c.name), column))) {
                *error = c.name + QStringLiteral(": ") + lib.lastError();
                return false;
            }
    }
    // A table that no template lists stops the run, so a new definition cannot be forgotten in the
    // manifest. Names are compared in lower case because SQLite ignores ASCII case in them, and
    // its own sqlite_ tables are passed over.
    QSet<QString> used;
    for (const Template &t : m.templates)
        for (const QString &table : t.tables)
            used.insert(table.toLower());
    for (const QString &table : lib.tables())
        if (!table.startsWith(QLatin1String("sqlite_")) && !used.contains(table.toLower())) {
            *error = QStringLiteral("table %1 is in no template").arg(table);
            return false;
        }
    return true;
}

// Builds the template beside its final place and swaps it in only when complete, so a failure
// while building leaves the earlier file as it was. An unfinished .tmp stays behind until the next
// run removes it.
bool makeTemplate(Database &lib, const Template &t, const QString &out, QString *error)
{
    const QString tmp = out + QStringLiteral(".tmp");
    QFile::remove(tmp);
    {
        // The inner block ends the life of db before the file is renamed.
        Database db;
        if (!db.open(tmp, Database::Mode::Create)) {
            *error = QStringLiteral("cannot create ") + tmp + QStringLiteral(": ") + db.lastError();
            return false;
        }
        for (const QString &table : t.tables)
            if (!Copycautrucbang(lib, db, table, table)) {
                *error = QStringLiteral("%1: no table %2").arg(t.file, table);
                return false;
            }
        // Row scripts come after all the tables, so they may fill any table of this template.
        for (const QString &path : t.rowScripts) {
            const QString script = readText(path, error);
            if (!error->isEmpty())
                return false;
            if (!db.execScript(script)) {
                *error = path + QStringLiteral(": ") + db.lastError();
                return false;
            }
        }
        db.exec(QStringLiteral("VACUUM"));
    }
    // QFile::rename does not overwrite an existing file, so the old one has to go first.
    QFile::remove(out);
    if (!QFile::rename(tmp, out)) {
        *error = QStringLiteral("cannot write ") + out;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication a(argc, argv);
    const QStringList args = a.arguments();
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: mkdb OUTDIR MANIFEST\n";
        return 2;
    }
    const QDir outDir(args.at(1));
    const QString manifest = args.at(2);
    const QString libPath = outDir.filePath(QStringLiteral("tables.tmp"));
    QString error;
    Manifest m;
    bool ok = readManifest(manifest, &m, &error);
    if (ok) {
        // A library left by an interrupted run would already hold the tables, and their
        // definitions would then clash.
        QFile::remove(libPath);
        Database lib;
        ok = lib.open(libPath, Database::Mode::Create);
        if (!ok)
            error = QStringLiteral("cannot create ") + libPath;
        ok = ok && makeLibrary(lib, QFileInfo(manifest).dir().filePath(QStringLiteral("tables")), m, &error);
        // Stops at the first template that fails; those made before it stay in OUTDIR.
        for (int i = 0; ok && i < m.templates.size(); ++i)
            ok = makeTemplate(lib, m.templates.at(i), outDir.filePath(m.templates.at(i).file), &error);
    }
    // Comes after the block, where lib no longer exists, and on failure too, so the scratch file
    // does not remain among the templates.
    QFile::remove(libPath);
    if (!ok) {
        err << error << "\n";
        return 1;
    }
    return 0;
}
