/* A library that stays loaded after it is freed (linked with -z nodelete), for the tests of the
   private library loader: the loader must not hand it back to a later load of another file. */
int staying_library_mark(void) { return 7; }
