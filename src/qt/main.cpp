/*
 * Starts the program with its name alone; other arguments are dropped.
 */
#include "qt/start_up.h"

int main(int, char** argv) {
    return qt::RunQuillet(argv[0]);
}
