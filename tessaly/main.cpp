/*
 * Registers the tessaly Qt resources before tessalyMain runs; its result becomes the exit code.
 */
#include "tessaly/rwtessalymain.h"

#include <QtGlobal>

int main(int argc, char** argv)
{
    Q_INIT_RESOURCE(tessaly);
    return tessalyMain(argc, argv);
}
