#pragma once

// Runs the game (or one of its commands) with the program's arguments; returns the exit status.
extern "C" int RingsquadMain(int argc, char** argv);
