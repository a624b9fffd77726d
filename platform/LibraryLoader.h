#pragma once
// Libraries that only some features use (the shared winners database, spreadsheet import and export) are opened
// when one of their functions is first called, not when the program starts: the dynamic loader's work for them,
// and for all they pull in (Kerberos, LDAP, TLS, compression), is then never paid before the console's first
// paint. LazyLibraries.cpp defines each function the program calls and forwards it to the library, opened at that
// first call; a function the program starts to use must be added there (the link fails until it is).
class LibraryLoader
{
public:
    // The address of `symbol` in the library `soname`, opened once. A library or symbol that cannot be found ends
    // the program with a message: the program needs these libraries as it needed them linked.
    static void *symbol(const char *soname, const char *symbol);
};
