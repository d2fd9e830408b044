#include "qt/start_up.h"

int main(int, char** argv) {
    return app::RunQuillet(argv[0]);
}
