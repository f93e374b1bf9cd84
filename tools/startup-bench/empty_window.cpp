// The floor of the start-up benchmark: the toolkit's own cost of showing one empty window.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty"));
    window.resize(636, 372);
    window.show();
    return QApplication::exec();
}
