#ifndef RWTESSALYMAIN_H
#define RWTESSALYMAIN_H

// The whole run of tessaly: options, mode, event loop; returns the exit code.
int tessalyMain(int argc, char** argv);

#endif
