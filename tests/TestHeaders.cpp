// Holds only the precompiled test headers, for the test programs to reuse.
