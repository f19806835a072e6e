// The plot reads the batch file count of the load front end, which sits above it in the library
// order and defines the count in the program; the plot's own tests link without that library.
int g_BatchFileCount = 0;
