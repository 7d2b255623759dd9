// A platform file that reaches up into the game: the layer check must name this line.
#include "game/puzzle/Piece.h"
