#include "app/Startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication a(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dumaret"));
    if (!runStartup())
        return 0;
    return a.exec();
}
