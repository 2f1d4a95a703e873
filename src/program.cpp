#include "main/ui/StartupRunner.h"
#include "platform/report/ui/ReportPreview.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication a(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dumaret"));
    ReportPreview::install();
    return runProgram(a);
}
