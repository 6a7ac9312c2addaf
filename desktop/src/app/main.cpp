/*
 * Hands control to orvex::run, which never returns.
 */
#include "app/app.h"

int main() {
    orvex::run();
}
