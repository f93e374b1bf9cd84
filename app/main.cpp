#include "form1.h"
#include "look.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("orlenza"));
    orlenza::installLook();
    orlenza::Form1 form1;
    form1.show();
    return QApplication::exec();
}
