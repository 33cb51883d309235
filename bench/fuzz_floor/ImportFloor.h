#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The least a person would write by hand to take a database file from
// outside in place of the book, for the fuzz targets' floor (built in the
// fuzz build only, never run by CI): write the bytes to a file, open it
// read-only, read every table once, and for a file that has the tables
// asked for, create the store's tables and indexes in a new file in one
// transaction, copy the file's rows into them, check it as the import checks
// the store it built, and rename it over the book.
namespace importfloor {

struct Accepts {
    std::vector<std::string> tables;  // upper case
    int userVersion = -1;             // -1: any
};

// Returns 0 as libFuzzer asks. Sets up its folder and statements at the
// first call.
int run(const uint8_t* data, size_t size, const Accepts& accepts);

}  // namespace importfloor
