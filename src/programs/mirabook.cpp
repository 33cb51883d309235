/*
 * Passes the command line to mirabook::run and exits with its result.
 */
#include "app/ProgramMain.h"

int main(int argc, char** argv) {
    return mirabook::run(argc, argv);
}
