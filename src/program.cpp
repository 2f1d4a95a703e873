#include "app/ui/StartupRunner.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication a(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dumaret"));
    return runProgram(a);
}
