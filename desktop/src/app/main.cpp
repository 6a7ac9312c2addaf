#include "app.h"

int main() { orvex::run(); }
