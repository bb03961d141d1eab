// Defines one global integer, set to zero, and nothing else.
int placeholder_platform = 0;
