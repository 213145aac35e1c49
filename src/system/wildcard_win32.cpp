// Has the MinGW start-up expand wildcard arguments into the matching file
// names, as the Windows runtime's start-up does for a console program.
int _dowildcard = -1;
