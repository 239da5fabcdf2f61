// Defines a single global integer, zero at the start.
int placeholder_core = 0;
