// Defines one integer, set to zero, and no behaviour.
int placeholder_game_lib = 0;
