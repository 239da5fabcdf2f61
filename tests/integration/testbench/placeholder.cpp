// Defines one global integer, set to zero, and no functions.
int placeholder_bench = 0;
