// Defines one global integer, initialised to zero, and no functions.
int placeholder_win = 0;
