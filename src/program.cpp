/*
 * Creates the Qt application object, then hands control to runProgram.
 */
#include "main/ui/StartupRunner.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication a(argc, argv);
    return runProgram(a);
}
