// Keeps the MinGW start-up from expanding wildcard arguments: the program
// expands them itself (app/arguments.h), so that it knows which names came
// from a wildcard and never joins several of them into one name.
int _dowildcard = 0;
