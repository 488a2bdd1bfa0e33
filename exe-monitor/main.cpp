#include "monitor.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Monitor::getInstance();
    return app.exec();
}
