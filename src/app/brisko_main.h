// The whole life of the Brisko process: start-up, the main window's message
// loop, exit. Returns the process's exit code.
#pragma once

int briskoMain(int argc, char** argv);
