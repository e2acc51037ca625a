// The baseline of the program-start figure: a Qt program that shows one
// frameless 800 x 600 window, built with the same compiler flags as the
// programs, with the same start probe and nothing else.
#include "platform/core/start_probe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.resize(800, 600);
    platform::installStartProbe(&window);
    window.show();
    return app.exec();
}
