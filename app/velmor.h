// The program block: the title, the splash window, the three windows and the event loop.
#pragma once

// Runs the program on the application object that already exists; returns the exit status.
int RunProgramBlock();

// The display settings the program needs before its application object exists.
void PrepareDisplay();
