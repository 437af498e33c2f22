// Process entry. The start-up sequence lives in the app library.
#include "app/brisko_main.h"

int main(int argc, char** argv) { return briskoMain(argc, argv); }
