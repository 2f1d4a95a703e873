// Makes a template database from schema scripts: mkdb OUTPUT SCRIPT...
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication a(argc, argv);
    const QStringList args = a.arguments();
    QTextStream err(stderr);
    if (args.size() < 3) {
        err << "usage: mkdb OUTPUT SCRIPT...\n";
        return 2;
    }
    const QString out = args.at(1);
    const QString tmp = out + QStringLiteral(".tmp");
    QFile::remove(tmp);
    {
        Database db;
        if (!db.open(tmp, Database::Mode::Create)) {
            err << "cannot create " << tmp << ": " << db.lastError() << "\n";
            return 1;
        }
        for (int i = 2; i < args.size(); ++i) {
            QFile f(args.at(i));
            if (!f.open(QIODevice::ReadOnly)) {
                err << "cannot read " << args.at(i) << "\n";
                return 1;
            }
            if (!db.execScript(QString::fromUtf8(f.readAll()))) {
                err << args.at(i) << ": " << db.lastError() << "\n";
                return 1;
            }
        }
        db.exec(QStringLiteral("VACUUM"));
    }
    QFile::remove(out);
    if (!QFile::rename(tmp, out)) {
        err << "cannot write " << out << "\n";
        return 1;
    }
    return 0;
}
