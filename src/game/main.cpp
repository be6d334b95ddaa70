// ringsquad: the game, its headless runs and its data tools. Everything is in the game library; this
// is the thin main a desktop needs.

#include "game/GameMain.h"

int main(int argc, char** argv) {
    return RingsquadMain(argc, argv);
}
